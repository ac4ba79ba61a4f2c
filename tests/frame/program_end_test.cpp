/*
 * Runs the ways the program can end and checks what they share and where they differ: exit code 0
 * and restored break checking for all, a pause for a key only after an error or break with both
 * handles on the console. The tests queue keys on the test host before the end and look afterwards
 * at which are still waiting, which shows whether a pause read one.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/screen_output.h"
#include "frame/program.h"
#include "frame_fixture.h"

namespace vorline {
namespace {

using ProgramEnd = FrameTest;

struct EndCase {
    const char* name;
    void (*end)();
    uint16_t exit_reason;
};

// Lambdas without captures convert to the plain function pointer in EndCase, so ends with and
// without arguments fit one table.
const EndCase end_cases[] = {
    {"end_program", [] { end_program(); }, 0},
    {"error 62", [] { raise_error(62); }, 62},
    {"message 8000h", [] { raise_error(0x8000); }, 0x8000},
    {"break", [] { report_break(); }, 0x800D},
};

TEST_F(ProgramEnd, EveryEndGivesZeroAndPutsBreakCheckingBack) {
    for (const EndCase& c : end_cases) {
        // Both values are needed: with true alone, an end that merely switched break checking on
        // would pass as well as one that restores it.
        for (bool found : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << ", break checking found " << found);
            ASSERT_FALSE(prepare(redirected(true, false), found).has_value());
            EXPECT_EQ(exit_code_of(c.end), 0);
            EXPECT_EQ(frame.exit_reason, c.exit_reason);
            EXPECT_EQ(testing_host_break_checking(), found);
        }
    }
}

TEST_F(ProgramEnd, OrdinaryEndShowsNothingAndDoesNotPause) {
    ASSERT_FALSE(prepare(redirected(false, false)).has_value());
    clear_screen(ClearSelector::text_window_and_key_row);
    print_text("Input q to exit or a to start again: q", end_line);
    // Both handles are on the console, so a pause would be possible here; the key still waiting at
    // the end shows that none was made.
    testing_host_push_key({'x', 0});
    EXPECT_EQ(exit_code_of(end_program), 0);
    EXPECT_EQ(trimmed_row(1), "Input q to exit or a to start again: q");
    EXPECT_EQ(trimmed_row(2), "");
    EXPECT_TRUE(host_key_waiting());
}

// After the error the rows are prompt 1, report 2, empty 3, pause text 4. After the break they are
// entry with mark 1, pause text 2.
TEST_F(ProgramEnd, PauseAfterAnErrorOrBreakIgnoresKeysTypedBeforeAndTakesOneKey) {
    struct PauseCase {
        void (*end)();
        int pause_row;
    };
    // A report ends its own line, so one empty line stands before the pause
    // text; a break stands on the entry row and the pause text goes below it.
    const PauseCase cases[] = {{[] { raise_error(62); }, 4}, {[] { report_break(); }, 2}};
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.pause_row);
        ASSERT_FALSE(prepare(redirected(false, false)).has_value());
        clear_screen(ClearSelector::text_window_and_key_row);
        print_text("Input your wis: 1", stay_on_line);
        testing_host_push_text("typed ahead");
        testing_host_push_key_after_pause({'k', 0x25});
        // A second key that must survive, so a pause that read more than one would be noticed.
        testing_host_push_key_after_pause({'m', 0x32});
        EXPECT_EQ(exit_code_of(c.end), 0);
        EXPECT_EQ(trimmed_row(c.pause_row - 1), c.pause_row == 4 ? "" : "Input your wis: 1*Break*");
        EXPECT_EQ(trimmed_row(c.pause_row), "Hit any key to return to system");
        EXPECT_EQ(trimmed_row(c.pause_row + 1), "");
        EXPECT_EQ(io.cursor_row, c.pause_row + 1);
        EXPECT_EQ(io.cursor_column, 1);
        // Exactly the first key after the pause was taken.
        ASSERT_TRUE(host_key_waiting());
        EXPECT_EQ(host_read_key(), (PcKey{'m', 0x32}));
        // Also shows that the text typed ahead was dropped and not left for a later reader.
        EXPECT_FALSE(host_key_waiting());
        EXPECT_TRUE(testing_host_break_checking());
    }
}

TEST_F(ProgramEnd, NoPauseWhenEitherHandleIsRedirected) {
    const bool cases[][2] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        for (const EndCase& end : end_cases) {
            SCOPED_TRACE(testing::Message() << end.name << " input " << c[0] << " output " << c[1]);
            ASSERT_FALSE(prepare(redirected(c[0], c[1])).has_value());
            testing_host_push_key_after_pause({'k', 0});
            EXPECT_EQ(exit_code_of(end.end), 0);
            EXPECT_FALSE(screen_shows("Hit any key"));
            // With output redirected the pause text would go to the stream, so looking at the
            // screen alone would miss it.
            EXPECT_EQ(testing_host_stream().find("Hit any key"), std::string::npos);
        }
    }
}

TEST_F(ProgramEnd, LostConsoleEndsAtOnceWithoutPause) {
    for (uint16_t exit_reason : {0, 62}) {
        SCOPED_TRACE(exit_reason);
        ASSERT_FALSE(prepare(redirected(false, false)).has_value());
        // As if the terminal went away while an error waited for its key.
        frame.exit_reason = exit_reason;
        EXPECT_EQ(exit_code_of(testing_host_lose_console), 0);
        EXPECT_FALSE(screen_shows("Hit any key"));
        EXPECT_TRUE(testing_host_break_checking());
    }
}

}  // namespace
}  // namespace vorline
