// The fast path of a screen that nothing shows (both streams redirected)
// against the plain path: clear_screen and draw_key_row must leave the same
// console record and the same stream, and whole dialogues the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "calculator/dialogue.h"
#include "console/io_state.h"
#include "console/screen_output.h"
#include "frame/program.h"
#include "platform/testing/testing_host.h"
#include "screen_fixture.h"

namespace vorline {
namespace {

using Step = std::function<void()>;

struct Result {
    std::string stream;
    IoState io;
};

class UnseenScreenFastPathTest : public ScreenTest {
  protected:
    static Result run(const TestHostOptions& options, const Step& setup, const Step& step,
                      bool fast) {
        start(options);
        setup();
        set_unseen_screen_fast_path(fast);
        step();
        set_unseen_screen_fast_path(true);
        return {testing_host_stream(), io};
    }

    static void expect_same(const TestHostOptions& options, const Step& setup, const Step& step,
                            const std::string& what) {
        Result fast = run(options, setup, step, true);
        Result plain = run(options, setup, step, false);
        EXPECT_EQ(fast.stream, plain.stream) << what;
        EXPECT_TRUE(fast.io == plain.io)
            << what << ": cursor " << int{fast.io.cursor_row} << "," << int{fast.io.cursor_column}
            << " against " << int{plain.io.cursor_row} << "," << int{plain.io.cursor_column}
            << ", escape held " << fast.io.escape_held << " against " << plain.io.escape_held;
    }
};

// Every clear and the key row, from records the dialogue and the editing
// keys can leave: the key row shown or not, a 255 held in entry mode, the
// cursor anywhere (a full line too), the screen not used yet, other sizes.
TEST_F(UnseenScreenFastPathTest, ClearsAndTheKeyRowLeaveTheSameRecord) {
    struct Operation {
        const char* name;
        Step step;
    };
    const Operation operations[] = {
        {"clear of the window and the key row",
         [] { clear_screen(ClearSelector::text_window_and_key_row); }},
        {"clear of the whole screen", [] { clear_screen(ClearSelector::whole_screen); }},
        {"clear of the window", [] { clear_screen(ClearSelector::text_window); }},
        {"clear of the graphics viewport", [] { clear_screen(ClearSelector::graphics_viewport); }},
        {"the key row", [] { draw_key_row(); }},
        {"the key row switched, twice",
         [] {
             io.key_display = !io.key_display;
             draw_key_row();
             io.key_display = !io.key_display;
             draw_key_row();
         }},
        {"a clear, then a prompt and a line end",
         [] {
             clear_screen(ClearSelector::text_window_and_key_row);
             put_text("Input your wis: ");
             new_line();
         }},
    };
    struct Setup {
        const char* name;
        TestHostOptions options;
        Step step;
    };
    TestHostOptions both = redirected(true, true);
    TestHostOptions small = both;
    small.rows = 12;
    small.columns = 40;
    const Setup setups[] = {
        {"as started", both, [] {}},
        {"screen used, cursor moved", both,
         [] {
             clear_screen(ClearSelector::whole_screen);
             io.cursor_row = 9;
             io.cursor_column = 33;
         }},
        {"key row shown", both, [] { io.key_display = true; }},
        {"255 held in entry mode, key row shown", both,
         [] {
             io.key_display = true;
             io.entry_display_mode = true;
             io.escape_held = true;
         }},
        {"255 held in entry mode, no key row", both,
         [] {
             io.entry_display_mode = true;
             io.escape_held = true;
         }},
        {"a full line", both, [] { io.cursor_column = io.line_width + 1; }},
        {"a window of 12 rows and 40 columns, key row shown", small, [] { io.key_display = true; }},
    };
    for (const Setup& setup : setups) {
        for (const Operation& operation : operations) {
            expect_same(setup.options, setup.step, operation.step,
                        std::string(setup.name) + ": " + operation.name);
        }
    }
}

// Whole dialogues with both redirected, from the first clear to the end of
// the input: the bytes of the stream are the same either way. The inputs
// take every way the entry has (editing bytes, Ctrl-T, a 255, long lines,
// rejected entries, start again), in random order.
TEST_F(UnseenScreenFastPathTest, DialoguesGiveTheSameBytes) {
    auto dialogue = [](const std::string& input, bool fast) {
        reset_program_state(redirected(true, true));
        testing_host_set_stdin(input);
        set_unseen_screen_fast_path(fast);
        try {
            start_program();
            run_calculator();
        } catch (const TestProgramEnded&) {
        }
        set_unseen_screen_fast_path(true);
        return testing_host_stream();
    };
    const std::string pieces[] = {"25",    "-32768",
                                  "32767", "9",
                                  "0",     "x",
                                  "1 2",   "a",
                                  "q",     "\r",
                                  "\n",    "\r\n",
                                  "\x14",  "\x08",
                                  "\x1b",  "\t",
                                  "\xff",  "\x0c",
                                  "\x1d",  "\x0b",
                                  "\x0e",  std::string(300, '7'),
                                  " "};
    std::mt19937 random(30);
    for (int run = 0; run < 200; ++run) {
        std::string input;
        int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) input += pieces[random() % std::size(pieces)];
        if (run % 2 == 0) input += "\r25\r0\rq\r";
        std::string fast = dialogue(input, true);
        std::string plain = dialogue(input, false);
        ASSERT_EQ(fast, plain) << "run " << run << ", input of " << input.size() << " bytes";
    }
}

}  // namespace
}  // namespace vorline
