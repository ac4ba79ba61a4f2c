// Bytes from outside (the environment, a paste) are shown as characters and
// never act on the terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "first_prompt_fixture.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

const std::string first_prompt{wis_prompt};
const std::string answer_prompt = "Input q to exit or a to start again: ";

// What in the program's output could make a terminal do more than draw: any
// escape but CSI, C0 controls beyond the few it uses, and in UTF-8 broken
// sequences or C1 controls (which some terminals obey even when encoded).
std::string acting_bytes(const std::string& output, bool utf8) {
    std::string found;
    auto note = [&](const std::string& what, size_t at) {
        if (found.size() < 400) found += what + " at " + std::to_string(at) + "; ";
    };
    // The program's own sequences besides CSI: the question for the cursor
    // style at start, and the keypad modes.
    const std::string question = "\x1bP$q q\x1b\\";
    for (size_t i = 0; i < output.size(); ++i) {
        auto byte = static_cast<uint8_t>(output[i]);
        if (byte == 0x1b && output.compare(i, question.size(), question) == 0) {
            i += question.size() - 1;
        } else if (byte == 0x1b) {
            bool keypad_mode =
                i + 1 < output.size() && (output[i + 1] == '=' || output[i + 1] == '>');
            if (keypad_mode) {
                ++i;
            } else if (i + 1 >= output.size() || output[i + 1] != '[') {
                note("ESC not opening CSI", i);
            }
        } else if (byte < 0x20 && byte != '\a' && byte != '\r' && byte != '\n' && byte != 0x18) {
            note("control " + std::to_string(byte), i);
        } else if (byte == 0x7f) {
            note("DEL", i);
        } else if (byte >= 0x80 && !utf8) {
            note("byte above 7Fh", i);
        } else if (byte >= 0x80) {
            size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
            bool whole = length != 0 && i + length <= output.size();
            for (size_t k = 1; whole && k < length; ++k) {
                whole = (static_cast<uint8_t>(output[i + k]) & 0xc0) == 0x80;
            }
            if (!whole) {
                note("broken UTF-8", i);
                continue;
            }
            if (byte == 0xc2 && static_cast<uint8_t>(output[i + 1]) < 0xa0) note("C1", i);
            i += length - 1;
        }
    }
    return found;
}

// The terminal state that outside bytes might have changed.
std::string terminal_hijacked(const PtyTerminal& t) {
    std::string wrong;
    if (!t.title.empty()) wrong += "title set to \"" + escape_bytes(t.title) + "\"\n";
    if (t.alt_screen) wrong += "alternate screen\n";
    if (t.mouse_mode != 0) wrong += "mouse reporting\n";
    for (int column = 1; column <= static_cast<int>(first_prompt.size()); ++column) {
        Cell cell = pty_cell(t, 1, column);
        if (!cell.fg.is_default || !cell.bg.is_default || cell.reverse || cell.bold) {
            wrong += "prompt coloured at column " + std::to_string(column) + "\n";
            break;
        }
    }
    return wrong;
}

PtyOptions program() {
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    return options;
}

const std::string hostile =
    "\x1b]0;pwned\x07\x1b[31mred\x9b"
    "2J\x1b)0\x0eqqq\x1bP+q544e\x1b\\\x05\x1b[?1049h\x1b[?1000h\x1b]2;pwned\x1b\\\r\n\b\b";

std::string repeated_to(const std::string& piece, size_t size) {
    std::string s;
    while (s.size() < size) s += piece;
    s.resize(size);
    return s;
}

TEST(HostileInput, No87ValuesNeverActOnTheTerminal) {
    struct Case {
        const char* name;
        std::string value;
        const char* locale;
    };
    const Case cases[] = {
        {"100 KB of text", repeated_to("0123456789abcdef", 100 * 1024), "C.UTF-8"},
        {"escapes and controls, UTF-8", hostile, "C.UTF-8"},
        {"escapes and controls, ASCII terminal", hostile, "C"},
        {"100 KB of escapes and controls", repeated_to(hostile, 100 * 1024), "C.UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyTerminal t;
        PtyOptions options = program();
        options.env = {"NO87=" + c.value, std::string("LANG=") + c.locale,
                       std::string("LC_ALL=") + c.locale};
        ASSERT_TRUE(pty_start_at_first_prompt(t, options));
        PTY_ASSERT(t, pty_settle(t));
        // The first clear left nothing of the value.
        std::vector<std::string> rows = pty_rows(t);
        PTY_EXPECT_EQ(t, rows[0], "Input your wis:");
        for (size_t r = 1; r < rows.size(); ++r) PTY_EXPECT_EQ(t, rows[r], "");
        PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{1, 17}));
        PTY_EXPECT_EQ(t, terminal_hijacked(t), "");
        pty_type(t, "25\r0\r");
        PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
        pty_type(t, "q\r");
        PTY_ASSERT(t, pty_wait_exit(t));
        PTY_EXPECT_EQ(t, describe_exit(t), "exited with code 0");
        EXPECT_EQ(acting_bytes(t.output, std::string(c.locale) != "C"), "");
        PTY_EXPECT_EQ(t, terminal_hijacked(t), "");
    }
}

// Mixed bytes as a careless paste brings them: escapes, broken CSI, invalid
// UTF-8, controls. Left out: Ctrl-C (a break), CR and 'M' (ESC O M is the
// keypad's Enter), which would end the entry.
std::string random_paste(size_t size) {
    const std::string fragments[] = {
        "\x1b",        "\x1b[", "\x1b[1;5",  "\x1bO",    "\x1b]0;pwned\x07",
        "\x1b[31m",    "\x9b",  "\xc3",      "\xe2\x94", "\xff\xfe",
        "\x1b[?1049h", "\x1bP", "\x1b[200~", "\x1b[201~"};
    std::mt19937 random(20240611);
    std::string paste;
    while (paste.size() < size) {
        if (random() % 8 == 0) {
            paste += fragments[random() % std::size(fragments)];
            continue;
        }
        auto byte = static_cast<char>(random() % 256);
        if (byte == '\x03' || byte == '\r' || byte == 'M') continue;
        paste += byte;
    }
    // BEL ends any terminal string or sequence left open; the plain text
    // after it runs the entry into its limit whatever the bytes before did.
    paste.resize(size - 401);
    paste += '\a';
    while (paste.size() < size) {
        auto byte = static_cast<char>(' ' + random() % 95);
        if (byte != 'M') paste += byte;
    }
    return paste;
}

TEST(HostileInput, PasteOfMixedBytesIntoAnEntry) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t, program()));
    pty_type(t, random_paste(10000));
    PTY_ASSERT(t, pty_settle(t, 200));
    pty_press(t, Key::end);
    PTY_ASSERT(t, pty_settle(t, 200));
    PTY_ASSERT(t, t.cursor_visible);
    // The cursor stands behind the entry, which starts behind the prompt.
    CursorPos end = pty_cursor(t);
    int length = (end.row - 1) * 80 + end.column - 1 - static_cast<int>(first_prompt.size());
    // Full: at most 255, and short of it by less than one typed-ahead group.
    PTY_EXPECT(t, length > 255 - 16 && length <= 255);
    PTY_EXPECT_EQ(t, terminal_hijacked(t), "");

    pty_press(t, Key::escape);
    PTY_ASSERT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return pty_row(x, 1) == "Input your wis:" && pty_row(x, 2).empty() &&
                          pty_cursor(x) == CursorPos{1, 17};
               }));
    pty_type(t, "5\r5\r");
    PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_EXPECT_EQ(t, describe_exit(t), "exited with code 0");
    EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "");
    EXPECT_EQ(acting_bytes(t.output, true), "");
    PTY_EXPECT_EQ(t, terminal_hijacked(t), "");
}

}  // namespace
}  // namespace vorline::e2e
