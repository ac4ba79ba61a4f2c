// vorline.exe under Wine in a pseudo-terminal: Wine's console maps the
// cells, the cursor and the keys onto the terminal, read back here.
#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

constexpr std::string_view wis_prompt = "Input your wis: ";
constexpr std::string_view int_prompt = "Input your int: ";
constexpr std::string_view answer_prompt = "Input q to exit or a to start again: ";
// Wine's first start in a prefix sets it up; later ones still take seconds.
constexpr int wine_timeout_ms = 60000;

std::string from_environment(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string windows_exe() {
    return from_environment("VORLINE_WINDOWS_EXE", VORLINE_WINDOWS_EXE);
}

int column_behind(std::string_view prompt) {
    return static_cast<int>(prompt.size()) + 1;
}

// The rows once the screen has settled, and the cursor as a last row: what
// two programs' screens are compared by.
std::vector<std::string> settled_screen(PtyTerminal& t) {
    pty_settle(t);
    std::vector<std::string> rows = pty_rows(t);
    CursorPos cursor = pty_cursor(t);
    rows.push_back("cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column));
    return rows;
}

class WindowsConsole : public ::testing::Test {
  protected:
    void SetUp() override {
        if (windows_exe().empty()) GTEST_SKIP() << "no vorline.exe named (VORLINE_WINDOWS_EXE)";
        // A build folder removed since: scripts/test-windows builds it again.
        if (access(windows_exe().c_str(), R_OK) != 0)
            GTEST_SKIP() << windows_exe() << " is not there";
    }

    static PtyOptions wine_options() {
        std::string exe = windows_exe();
        std::string prefix = exe.substr(0, exe.find_last_of('/') + 1) + "wineprefix";
        PtyOptions options;
        options.argv = {from_environment("VORLINE_WINE", "/usr/lib/wine/wine64"), exe};
        options.env = {"WINEPREFIX=" + from_environment("WINEPREFIX", prefix), "WINEDEBUG=-all"};
        return options;
    }

    // Wine's console takes the terminal's keys a moment after it first
    // draws; typed before that, they would only be echoed.
    static bool wait_for_keys_taken(PtyTerminal& t) {
        return pty_wait_until(
            t,
            [](PtyTerminal& x) {
                termios now{};
                return pty_termios_now(x, now) && (now.c_lflag & ECHO) == 0;
            },
            wine_timeout_ms);
    }

    bool start(PtyTerminal& t, int rows = 25, int columns = 80) {
        PtyOptions options = wine_options();
        options.rows = rows;
        options.columns = columns;
        if (!pty_start(t, options)) return false;
        if (!pty_wait_prompt(t, 1, wis_prompt, wine_timeout_ms)) return false;
        return wait_for_keys_taken(t);
    }
};

TEST_F(WindowsConsole, DialogueWithItsResultScreenThenQGivesTheTerminalBack) {
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    pty_type(t, "25\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "0\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    pty_type(t, "x\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 15, answer_prompt));
    PTY_ASSERT(t, pty_settle(t));
    std::vector<std::string> rows = {
        "Input your wis: 25",
        "Input your int: 0",
        "",
        "You will get  22 ac divided to",
        "",
        "Protection =  4 ",
        "",
        "Barrier =  6 ",
        "",
        "stone = 12 ",
        "",
        "Also Earthen stength will give you  12 strength",
        "",
        "Input q to exit or a to start again: x",
        "Input q to exit or a to start again: ",
    };
    pty_expect_screen(t, rows);

    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t, wine_timeout_ms));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT(t, t.exit_status->exited);
    PTY_EXPECT_EQ(t, t.exit_status->code, 0);
    rows.back() += "q";
    pty_expect_screen(t, rows);
    PTY_EXPECT(t, t.cursor_visible);
    PTY_EXPECT_EQ(t, pty_cursor(t).row, 16);
    ASSERT_TRUE(t.termios_after_valid);
    PTY_EXPECT_EQ(t, termios_diff(t.termios_before, t.termios_after), "");
}

TEST_F(WindowsConsole, AStartsOverOnAClearedScreen) {
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    pty_type(t, "-32768\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "32767\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    PTY_EXPECT_EQ(t, pty_row(t, 4), "You will get -2175 ac divided to");
    PTY_EXPECT_EQ(t, pty_row(t, 10), "stone =-1200");
    pty_type(t, "a\r");
    PTY_ASSERT(t, pty_wait_until(t, [](PtyTerminal& x) { return pty_row(x, 2).empty(); }));
    PTY_ASSERT(t, pty_wait_prompt(t, 1, wis_prompt));
    PTY_ASSERT(t, pty_settle(t));
    pty_expect_screen(t, {"Input your wis: "});
}

using Step = std::variant<std::string, Key>;

// The editing keys Wine's console turns from terminal bytes into key
// events, each case from an empty entry in one start. Ctrl-U empties it:
// Wine would read an Esc with the next key as Alt and that key.
TEST_F(WindowsConsole, EditingKeysChangeTheRowAndTheCursor) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string entry;
        int position;  // entry position of the cursor
    };
    const Key home = Key::home, left = Key::left, right = Key::right, ins = Key::insert;
    const Case cases[] = {
        {"overwrite in the middle", {"12345", home, right, right, "x"}, "12x45", 3},
        {"overwrite at the end appends", {"12345", "x"}, "12345x", 6},
        {"Left ends insert mode", {"12345", home, right, right, ins, left, "x"}, "1x345", 2},
        {"Home then End", {"12345", home, Key::end, "6"}, "123456", 6},
        {"Backspace inside", {"abc", left, Key::backspace}, "ac", 1},
        {"Backspace on nothing", {Key::backspace}, "", 0},
        {"Del at the cursor", {"12345", home, right, Key::del}, "1345", 1},
        {"Ctrl-Right to the next word", {"ab  cd", home, Key::ctrl_right}, "ab  cd", 4},
        {"Ctrl-Left twice", {"ab  cd", Key::ctrl_left, Key::ctrl_left}, "ab  cd", 0},
        {"Tab to the next stop", {"abc", Key::tab}, "abc     ", 8},
        {"Ctrl-End erases to the end", {"12345", home, right, right, Key::ctrl_end}, "12", 2},
        {"Right at the end adds a blank", {"ab", right}, "ab ", 3},
        {"Ctrl-A shows its glyph", {"\x01"}, "☺", 1},
        {"a typed accented letter", {"\xc3\xa9"}, "é", 1},
        {"Esc erases the entry", {"12345", Key::escape}, "", 0},
        {"insert after Ins", {"12345", home, right, right, ins, "x"}, "12x345", 3},
    };
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& step : c.steps) {
            if (const auto* text = std::get_if<std::string>(&step)) {
                pty_type(t, *text);
            } else {
                pty_press(t, std::get<Key>(step));
            }
        }
        std::string row = padded(std::string(wis_prompt) + c.entry, t.columns);
        CursorPos cursor{1, column_behind(wis_prompt) + c.position};
        pty_wait_until(t, [&](PtyTerminal& x) {
            return pty_row(x, 1, false) == row && pty_cursor(x) == cursor && x.cursor_visible;
        });
        ASSERT_TRUE(pty_settle(t));
        PTY_EXPECT_EQ(t, pty_row(t, 1, false), row);
        PTY_EXPECT_EQ(t, pty_cursor(t), cursor);
        pty_ctrl(t, 'u');
        PTY_ASSERT(t, pty_wait_prompt(t, 1, wis_prompt));
    }
}

// Wine's console sounds no bell on the terminal; what the keys leave is seen.
TEST_F(WindowsConsole, RefusedAndFunctionKeysLeaveTheEntry) {
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    pty_type(t, "12");
    for (Key key : {Key::up, Key::down, Key::page_up, Key::page_down, Key::f1, Key::f10,
                    Key::shift_tab, Key::ctrl_home}) {
        pty_press(t, key);
    }
    pty_type(t, "3");
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 20));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Input your wis: 123");
}

TEST_F(WindowsConsole, CtrlCShowsBreakAndThePauseThenOneKeyEnds) {
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    pty_type(t, "1234");
    pty_press(t, Key::left, 2);
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 19));
    pty_press(t, Key::ctrl_c);
    PTY_ASSERT(t, pty_wait_row(t, 2, "Hit any key to return to system"));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Input your wis: 1234*Break*");
    PTY_EXPECT_EQ(t, pty_row(t, 3), "");
    // Keys typed during the pause are thrown away; one after it ends.
    pty_pump_for(t, 1000);
    PTY_ASSERT(t, pty_running(t));
    PTY_EXPECT(t, !t.cursor_visible);
    pty_type(t, "x");
    PTY_ASSERT(t, pty_wait_exit(t, wine_timeout_ms));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT(t, t.exit_status->exited);
    PTY_EXPECT_EQ(t, t.exit_status->code, 0);
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Input your wis: 1234*Break*");
    PTY_EXPECT_EQ(t, pty_row(t, 2), "Hit any key to return to system");
    PTY_EXPECT(t, t.cursor_visible);
    ASSERT_TRUE(t.termios_after_valid);
    PTY_EXPECT_EQ(t, termios_diff(t.termios_before, t.termios_after), "");
}

// Output redirected, keys typed: the stream gets the dialogue and the
// console shows the typing, as the Linux program does with the same keys.
TEST_F(WindowsConsole, RedirectedOutputWithKeysAsOnLinux) {
    struct Run {
        std::string stream;
        std::vector<std::string> rows;
    };
    auto run = [](PtyOptions options) {
        Run result;
        ScratchFile out;
        EXPECT_TRUE(scratch_file_create(out));
        options.stdout_fd = out.fd;
        PtyTerminal t;
        EXPECT_TRUE(pty_start(t, options)) << t.error;
        EXPECT_TRUE(wait_for_keys_taken(t)) << pty_dump(t);
        pty_type(t, "25\r");
        pty_press(t, Key::escape);  // alone: Wine waits for what follows it
        pty_settle(t);
        pty_type(t, "1x\r7\r");
        pty_press(t, Key::home);
        pty_type(t, "-\ra\r3\r4\rq\r");
        EXPECT_TRUE(pty_wait_exit(t, wine_timeout_ms)) << pty_dump(t);
        pty_settle(t);
        result.stream = read_whole_file(out.path);
        result.rows = pty_rows(t);
        return result;
    };
    PtyOptions linux_options;
    linux_options.argv = {VORLINE_BINARY};
    Run on_linux = run(linux_options);
    Run on_windows = run(wine_options());
    EXPECT_NE(on_linux.stream.find("Redo from start"), std::string::npos);
    EXPECT_EQ(escape_bytes(on_windows.stream), escape_bytes(on_linux.stream));
    EXPECT_EQ(on_windows.rows, on_linux.rows);
}

// The same keys on windows of other sizes give the Linux program's screen:
// the text mode from the window (40 columns below 80, 43 or 50 rows), the
// screen in its top left corner.
TEST_F(WindowsConsole, WindowSizesGiveTheLinuxScreen) {
    struct Size {
        int rows;
        int columns;
    };
    auto screen_after_a_pass = [](PtyOptions options, Size size) {
        options.rows = size.rows;
        options.columns = size.columns;
        PtyTerminal t;
        EXPECT_TRUE(pty_start(t, options)) << t.error;
        EXPECT_TRUE(pty_wait_text(t, "Input your wis:", wine_timeout_ms)) << pty_dump(t);
        EXPECT_TRUE(wait_for_keys_taken(t)) << pty_dump(t);
        pty_type(t, "25\r-7\r");
        pty_ctrl(t, 't');
        EXPECT_TRUE(pty_wait_until(t, [](PtyTerminal& x) {
            return pty_find(x, "Input q to exit").row > 0 && pty_cursor(x).column > 30;
        })) << pty_dump(t);
        return settled_screen(t);
    };
    PtyOptions linux_options;
    linux_options.argv = {VORLINE_BINARY};
    for (Size size : {Size{50, 80}, Size{43, 80}, Size{25, 60}, Size{30, 100}}) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        std::vector<std::string> on_linux = screen_after_a_pass(linux_options, size);
        std::vector<std::string> on_windows = screen_after_a_pass(wine_options(), size);
        EXPECT_EQ(on_windows, on_linux);
    }
}

// Windows shorter than the screen show the rows that hold the cursor, and
// the key row apart while it shows labels, as the Linux program shows them.
TEST_F(WindowsConsole, ShortWindowsFollowTheCursorAsOnLinux) {
    auto screen_after = [](PtyOptions options, int rows, bool key_row) {
        options.rows = rows;
        PtyTerminal t;
        EXPECT_TRUE(pty_start(t, options)) << t.error;
        EXPECT_TRUE(pty_wait_text(t, "Input your wis:", wine_timeout_ms)) << pty_dump(t);
        EXPECT_TRUE(wait_for_keys_taken(t)) << pty_dump(t);
        pty_type(t, "25\r0\rx\ry\rz\rhello");
        if (key_row) pty_ctrl(t, 't');
        EXPECT_TRUE(pty_wait_until(t, [](PtyTerminal& x) {
            return pty_find(x, "again: hello").row > 0;
        })) << pty_dump(t);
        return settled_screen(t);
    };
    PtyOptions linux_options;
    linux_options.argv = {VORLINE_BINARY};
    for (int rows : {16, 24, 25, 43}) {
        for (bool key_row : {false, true}) {
            SCOPED_TRACE(std::to_string(rows) + " rows" + (key_row ? ", the key row" : ""));
            std::vector<std::string> on_linux = screen_after(linux_options, rows, key_row);
            std::vector<std::string> on_windows = screen_after(wine_options(), rows, key_row);
            EXPECT_EQ(on_windows, on_linux);
        }
    }
}

// A window made larger and smaller while an entry waits: the screen is
// drawn again, as the Linux program draws it.
TEST_F(WindowsConsole, AResizeRepaintsAsOnLinux) {
    auto screen_after_resizes = [](PtyOptions options) {
        PtyTerminal t;
        EXPECT_TRUE(pty_start(t, options)) << t.error;
        EXPECT_TRUE(pty_wait_prompt(t, 1, wis_prompt, wine_timeout_ms)) << pty_dump(t);
        EXPECT_TRUE(wait_for_keys_taken(t)) << pty_dump(t);
        pty_type(t, "x\r12");
        EXPECT_TRUE(pty_wait_cursor(t, 4, 19)) << pty_dump(t);
        pty_resize(t, 30, 100);
        pty_settle(t, 300);
        pty_resize(t, 20, 70);
        pty_settle(t, 300);
        pty_type(t, "3");
        EXPECT_TRUE(pty_wait_until(t, [](PtyTerminal& x) {
            return pty_find(x, "Input your wis: 123").row > 0;
        })) << pty_dump(t);
        return settled_screen(t);
    };
    PtyOptions linux_options;
    linux_options.argv = {VORLINE_BINARY};
    std::vector<std::string> on_linux = screen_after_resizes(linux_options);
    std::vector<std::string> on_windows = screen_after_resizes(wine_options());
    EXPECT_EQ(on_windows, on_linux);
}

}  // namespace
}  // namespace vorline::e2e
