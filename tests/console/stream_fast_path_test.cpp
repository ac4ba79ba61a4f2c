// The stream fast path against put_char's plain path: the same output
// operations with the fast path on and off must give the same bytes and the
// same console state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "platform/testing/testing_host.h"
#include "screen_fixture.h"

namespace vorline {
namespace {

using Output = std::function<void()>;

struct Result {
    std::string stream;
    IoState io;
};

class StreamFastPathTest : public ScreenTest {
  protected:
    // setup runs before the output, on the console as start() leaves it.
    static Result run(const Output& output, bool fast, const Output& setup) {
        start(redirected(true));
        if (setup) setup();
        set_stream_fast_path(fast);
        output();
        set_stream_fast_path(true);
        return {testing_host_stream(), io};
    }

    static void expect_same(const Output& output, const std::string& what,
                            const Output& setup = nullptr) {
        Result fast = run(output, true, setup);
        Result plain = run(output, false, setup);
        EXPECT_EQ(fast.stream, plain.stream) << what;
        EXPECT_EQ(fast.io.stream_column, plain.io.stream_column) << what;
        EXPECT_EQ(fast.io.escape_held, plain.io.escape_held) << what;
        EXPECT_TRUE(fast.io == plain.io) << what;
    }

    static std::string shown(const std::string& text) {
        std::string out;
        for (unsigned char c : text)
            out += c >= 32 && c < 127 ? std::string(1, c) : "\\x" + std::to_string(c);
        return out;
    }
};

// A control code at every position of texts around the word sizes the scan
// works in, and bytes beside 32 and at 128 or above that must not count.
TEST_F(StreamFastPathTest, TextsWithAControlCodeAnywhere) {
    const unsigned char codes[] = {0, 7, 9, 10, 13, 27, 31};
    for (size_t length = 1; length <= 20; ++length) {
        for (size_t position = 0; position < length; ++position) {
            for (unsigned char code : codes) {
                std::string text(length, 'a');
                text[position] = static_cast<char>(code);
                expect_same([&] { put_text(text); }, shown(text));
            }
        }
    }
}

TEST_F(StreamFastPathTest, TextsWithoutControlCodes) {
    const std::vector<std::string> texts = {
        " ",
        "\x20\x20\x20\x20",
        "\x7F\x80\x9F\xA0\xFF",
        "\x20\x21\x9F\xE0\xFF\x20\x7F\x80\x81",
        "Input your wis: ",
        "Input q to exit or a to start again: ",
        std::string(300, 'x'),
        std::string(254, 'y') + "\r\n" + std::string(40, 'z'),
    };
    for (const std::string& text : texts) {
        expect_same([&] { put_text(text); }, shown(text));
        expect_same([&] { print_text(text, end_line); }, "print_text " + shown(text));
    }
}

TEST_F(StreamFastPathTest, IntegersLineEndsAndFitting) {
    for (int16_t value : {0, 5, -5, 99, -100, 9999, -10000, 32767, -32768}) {
        expect_same(
            [&] {
                print_text("Protection = ", stay_on_line);
                print_integer(value, end_line);
            },
            "value " + std::to_string(value));
        // Close to the right edge, and with the column held at 255.
        for (size_t already : {size_t{74}, size_t{78}, size_t{80}, size_t{260}}) {
            expect_same(
                [&] {
                    put_text(std::string(already, '.'));
                    print_integer(value, stay_on_line);
                    new_line();
                    print_integer(value, end_line);
                },
                "after " + std::to_string(already) + " value " + std::to_string(value));
        }
    }
}

// The prompts, known to be plain: put_text's bytes with the fast path on and off.
TEST_F(StreamFastPathTest, PlainTexts) {
    const PlainText texts[] = {"", " ", "\x7F\x80\x9F\xA0\xFF",
                               "Input your wis: ", "Input q to exit or a to start again: "};
    for (PlainText text : texts) {
        const std::string what = "plain " + shown(std::string(text.view()));
        expect_same([&] { put_plain_text(text); }, what);
        Result plain = run([&] { put_plain_text(text); }, true, nullptr);
        Result as_text = run([&] { put_text(text.view()); }, true, nullptr);
        EXPECT_EQ(plain.stream, as_text.stream) << what;
        EXPECT_TRUE(plain.io == as_text.io) << what;
    }
}

// A result row and its blank line in one call: the bytes of their own calls, with the fast
// path on and off, near the right edge too.
TEST_F(StreamFastPathTest, ResultRows) {
    struct Row {
        PlainText before;
        PlainText after;
    };
    const Row rows[] = {{"You will get ", "ac divided to"},
                        {"Protection = ", ""},
                        {"stone =", ""},
                        {"", "strength"},
                        {"", ""},
                        {"\x7F\xFF ", "\x80"}};
    for (const Row& row : rows) {
        for (int16_t value : {0, -5, 9999, -32768}) {
            for (size_t already : {size_t{0}, size_t{60}, size_t{74}, size_t{80}, size_t{260}}) {
                const std::string before(row.before.view());
                const std::string after(row.after.view());
                const std::string what = shown(before) + std::to_string(value) + shown(after) +
                                         " after " + std::to_string(already);
                const Output as_row = [&] {
                    put_text(std::string(already, '.'));
                    print_row(row.before, value, row.after);
                };
                expect_same(as_row, what);
                Result items = run(
                    [&] {
                        put_text(std::string(already, '.'));
                        print_text(before, stay_on_line);
                        print_integer(value, after.empty() ? end_line : stay_on_line);
                        if (!after.empty()) print_text(after, end_line);
                        print_text("", end_line);
                    },
                    true, nullptr);
                Result one = run(as_row, true, nullptr);
                EXPECT_EQ(one.stream, items.stream) << what;
                EXPECT_TRUE(one.io == items.io) << what;
            }
        }
    }
}

// The escape of entry mode: the fast path must neither show nor clear what
// the character path does.
TEST_F(StreamFastPathTest, EntryTextAndTheEscape) {
    const std::vector<std::string> entries = {"",
                                              "12",
                                              "\xFF",
                                              "\xFF\xFF",
                                              "a\xFF"
                                              "b",
                                              std::string("\r\n\x00x", 4)};
    for (bool escape_held : {false, true}) {
        for (const std::string& entry : entries) {
            auto bytes = reinterpret_cast<const uint8_t*>(entry.data());
            expect_same([&] { put_entry_text(bytes, entry.size()); },
                        "entry " + shown(entry) + (escape_held ? " escape held" : ""),
                        [&] {
                            io.entry_display_mode = true;
                            io.escape_held = escape_held;
                        });
        }
    }
}

}  // namespace
}  // namespace vorline
