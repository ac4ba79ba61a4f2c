// vorline.exe under Wine in a pseudo-terminal: Wine's console maps the
// cells, the cursor and the keys onto the terminal, read back here.
#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "expected_screens.h"
#include "platform/machine/pc_keyboard.h"
#include "platform/windows/windows_key_events.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

// Wine's first start in a prefix sets it up; later ones still take seconds.
constexpr int wine_timeout_ms = 60000;

std::string from_environment(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string windows_exe() {
    return from_environment("VORLINE_WINDOWS_EXE", VORLINE_WINDOWS_EXE);
}

// The driver that writes key records into Wine's console, built beside
// vorline.exe.
std::string key_driver() {
    std::string exe = windows_exe();
    return from_environment(
        "VORLINE_KEY_DRIVER",
        exe.substr(0, exe.find_last_of('/') + 1) + "tests/platform/windows/vorline_key_driver.exe");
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

    // vorline.exe started by the key driver, which writes the records of
    // this file (a path on Wine's drive Z:, the root) into the console.
    static PtyOptions driven_options(const std::string& records_path) {
        PtyOptions options = wine_options();
        options.argv = {options.argv[0], key_driver(), "Z:" + records_path, windows_exe()};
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

    // Wine's console puts the terminal's modes back from a process of its
    // own, which may finish after the program has: what is still changed
    // once they have had time to come back.
    static std::string modes_given_back(const PtyTerminal& t) {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(wine_timeout_ms);
        termios now{};
        for (;;) {
            if (!pty_termios_now(t, now)) return "the terminal's modes cannot be read";
            std::string changed = termios_diff(t.termios_before, now);
            if (changed.empty() || std::chrono::steady_clock::now() >= deadline) return changed;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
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
    std::vector<std::string> rows = results_of_25_and_0;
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
    PTY_EXPECT_EQ(t, modes_given_back(t), "");
}

TEST_F(WindowsConsole, AStartsOverOnAClearedScreen) {
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    pty_type(t, "-32768\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "32767\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    PTY_EXPECT_EQ(t, pty_row(t, 4), results_of_the_extremes[3]);
    PTY_EXPECT_EQ(t, pty_row(t, 10, false), padded(results_of_the_extremes[9], t.columns));
    pty_type(t, "a\r");
    PTY_ASSERT(t, pty_wait_until(t, [](PtyTerminal& x) { return pty_row(x, 2).empty(); }));
    PTY_ASSERT(t, pty_wait_prompt(t, 1, wis_prompt));
    PTY_ASSERT(t, pty_settle(t));
    pty_expect_screen(t, {"Input your wis: "});
}

// Asked for plain lines, the console gets the dialogue as text at its
// cursor, as a terminal that cannot place the cursor does on Linux: a start
// again goes on below, and the keys that move within an entry move the
// console's cursor there.
TEST_F(WindowsConsole, PlainLinesByTheOptionOrTheVariable) {
    for (bool by_option : {true, false}) {
        SCOPED_TRACE(by_option ? "--lines" : "VORLINE_LINES");
        PtyOptions options = wine_options();
        if (by_option) {
            options.argv.push_back("--lines");
        } else {
            options.env.push_back("VORLINE_LINES=1");
        }
        PtyTerminal t;
        ASSERT_TRUE(pty_start(t, options)) << t.error;
        PTY_ASSERT(t, pty_wait_prompt(t, 1, wis_prompt, wine_timeout_ms));
        PTY_ASSERT(t, wait_for_keys_taken(t));
        pty_type(t, "25\r");
        PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
        pty_type(t, "0\r");
        PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
        pty_type(t, "a\r");
        PTY_ASSERT(t, pty_wait_prompt(t, 15, wis_prompt));
        pty_type(t, "13");
        PTY_ASSERT(t, pty_wait_cursor(t, 15, column_behind(wis_prompt) + 2));
        pty_press(t, Key::home);
        PTY_ASSERT(t, pty_wait_cursor(t, 15, column_behind(wis_prompt)));
        pty_press(t, Key::end);
        PTY_ASSERT(t, pty_wait_cursor(t, 15, column_behind(wis_prompt) + 2));
        PTY_ASSERT(t, pty_settle(t));
        pty_expect_screen(t, {
                                 "Input your wis: 25",
                                 "Input your int: 0",
                                 "",
                                 "You will get  22 ac divided to",
                                 "",
                                 "Protection =  4",
                                 "",
                                 "Barrier =  6",
                                 "",
                                 "stone = 12",
                                 "",
                                 "Also Earthen stength will give you  12 strength",
                                 "",
                                 "Input q to exit or a to start again: a",
                                 "Input your wis: 13",
                             });
    }
}

// An argument outside ASCII reported on the console as typed, not as the
// bytes of the ANSI code page.
TEST_F(WindowsConsole, AnArgumentIsReportedOnTheConsoleAsTyped) {
    PtyOptions options = wine_options();
    options.argv.push_back("\xC3\xA9\xE2\x82\xAC");  // e acute, euro sign
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t, wine_timeout_ms));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, t.exit_status->code, 2);
    PTY_EXPECT_EQ(t, pty_row(t, 1), "vorline: unrecognized option '\xC3\xA9\xE2\x82\xAC'");
    PTY_EXPECT_EQ(t, pty_row(t, 2), "Try 'vorline --help' for more information.");
}

// The editing keys Wine's console turns from terminal bytes into key
// events, each case from an empty entry in one start. Ctrl-U empties it:
// Wine would read an Esc with the next key as Alt and that key.
TEST_F(WindowsConsole, EditingKeysChangeTheRowAndTheCursor) {
    PtyTerminal t;
    ASSERT_TRUE(start(t)) << t.error << pty_dump(t);
    for (const EditingCase& c : editing_cases()) {
        if (!c.on_wine) continue;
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
    PTY_ASSERT(t, pty_wait_row(t, 2, break_pause_row));
    PTY_EXPECT_EQ(t, pty_row(t, 1), break_row);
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
    PTY_EXPECT_EQ(t, pty_row(t, 1), break_row);
    PTY_EXPECT_EQ(t, pty_row(t, 2), break_pause_row);
    PTY_EXPECT(t, t.cursor_visible);
    PTY_EXPECT_EQ(t, modes_given_back(t), "");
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

namespace ks = console_key_state;
namespace vk = virtual_keys;

// Key records as a layout sends them, for the key driver: each key down and
// up, the modifiers as keys of their own.
class Records {
  public:
    Records& wait(std::string_view text) {
        lines_ += "wait " + std::string(text) + "\n";
        return *this;
    }
    Records& record(bool down, uint16_t virtual_key, uint8_t scan, char16_t character,
                    uint32_t state, int repeat = 1) {
        char line[64];
        std::snprintf(line, sizeof line, "%c %x %x %x %x %x\n", down ? 'd' : 'u', virtual_key, scan,
                      static_cast<unsigned>(character), state, static_cast<unsigned>(repeat));
        lines_ += line;
        return *this;
    }
    Records& key(uint16_t virtual_key, uint8_t scan, char16_t character, uint32_t state = 0) {
        record(true, virtual_key, scan, character, state);
        return record(false, virtual_key, scan, character, state);
    }
    // The US keyboard's records for ASCII text, Shift pressed where the
    // character needs it.
    Records& us(std::string_view text) {
        for (char c : text) {
            auto byte = static_cast<uint8_t>(c);
            if (c == '\r') {
                key(vk::enter, 0x1C, u'\r');
                continue;
            }
            bool shifted =
                (c >= 'A' && c <= 'Z') ||
                std::string_view("!@#$%^&*()_+{}|:\"<>?~").find(c) != std::string_view::npos;
            uint16_t virtual_key = c >= 'a' && c <= 'z' ? static_cast<uint16_t>(c - 'a' + 'A')
                                   : (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
                                       ? static_cast<uint16_t>(c)
                                   : c == ','             ? 0xBC
                                   : c == '+' || c == '=' ? 0xBB
                                   : c == '-'             ? 0xBD
                                   : c == '.'             ? 0xBE
                                                          : 0;
            if (shifted) record(true, vk::shift, 0x2A, 0, ks::shift);
            key(virtual_key, ascii_scan_code(byte), static_cast<char16_t>(byte),
                shifted ? ks::shift : 0);
            if (shifted) record(false, vk::shift, 0x2A, 0, 0);
        }
        return *this;
    }
    // Alt held while keypad digits are typed with Num Lock on: the console
    // hands the character it composed over on Alt's key-up.
    Records& alt_code(std::string_view digits, char16_t composed) {
        const uint8_t keypad_scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                          0x4C, 0x4D, 0x47, 0x48, 0x49};
        uint32_t held = ks::left_alt | ks::num_lock;
        record(true, vk::menu, 0x38, 0, held);
        for (char d : digits) {
            int digit = d - '0';
            key(static_cast<uint16_t>(vk::numpad0 + digit), keypad_scans[digit], 0, held);
        }
        return record(false, vk::menu, 0x38, composed, ks::num_lock);
    }
    // AltGr as Windows layouts send it: Ctrl and Alt go down first.
    Records& alt_gr(uint16_t virtual_key, uint8_t scan, char16_t character, uint32_t ctrl,
                    uint32_t alt) {
        uint32_t both = ctrl | alt;
        record(true, vk::control, 0x1D, 0, ctrl);
        record(true, vk::menu, 0x38, 0, both | (alt == ks::right_alt ? ks::enhanced : 0));
        key(virtual_key, scan, character, both);
        record(false, vk::menu, 0x38, 0, ctrl);
        return record(false, vk::control, 0x1D, 0, 0);
    }
    const std::string& lines() const { return lines_; }

  private:
    std::string lines_;
};

// The Linux program given bytes, then vorline.exe given records that type
// the same: the settled screens of both, the same size.
struct SideBySide {
    std::vector<std::string> on_linux;
    std::vector<std::string> on_windows;
};

class WindowsKeyRecords : public WindowsConsole {
  protected:
    void SetUp() override {
        WindowsConsole::SetUp();
        if (IsSkipped()) return;
        if (access(key_driver().c_str(), R_OK) != 0)
            GTEST_SKIP() << key_driver() << " is not there";
    }

    SideBySide side_by_side(std::string_view bytes, const Records& records, int rows = 25) {
        SideBySide result;
        {
            PtyOptions options;
            options.argv = {VORLINE_BINARY};
            options.rows = rows;
            PtyTerminal t;
            EXPECT_TRUE(pty_start(t, options)) << t.error;
            EXPECT_TRUE(pty_wait_prompt(t, 1, wis_prompt)) << pty_dump(t);
            pty_type(t, bytes);
            result.on_linux = settled_screen(t);
        }
        ScratchFile file;
        EXPECT_TRUE(scratch_file_create(file, records.lines()));
        PtyOptions options = driven_options(file.path);
        options.rows = rows;
        PtyTerminal t;
        EXPECT_TRUE(pty_start(t, options)) << t.error;
        // The records are all written at once: the screen comes to its end.
        bool same = pty_wait_until(
            t, [&](PtyTerminal& x) { return settled_screen(x) == result.on_linux; },
            wine_timeout_ms);
        result.on_windows = settled_screen(t);
        if (!same) ADD_FAILURE() << pty_dump(t) << "records sent:\n" << records.lines();
        return result;
    }
};

// The characters of other layouts, Alt codes, a dead key, VK_PACKET and
// records without a character, each entered as a line: what the Linux
// program makes of the same characters in UTF-8.
TEST_F(WindowsKeyRecords, LayoutsEnterWhatLinuxEntersOfTheSameCharacters) {
    Records r;
    r.wait(wis_prompt);
    std::string bytes;
    // US.
    r.us("Hello, 1+2\r");
    bytes += "Hello, 1+2\r";
    // French: a in the US Q's place, & unshifted on the 1 key, e acute on 2.
    r.key('A', 0x10, u'a').key('1', 0x02, u'&');
    r.record(true, vk::shift, 0x2A, 0, ks::shift).key('1', 0x02, u'1', ks::shift);
    r.record(false, vk::shift, 0x2A, 0, 0).key('2', 0x03, u'\u00E9').us("\r");
    bytes += "a&1\xC3\xA9\r";
    // A dead circumflex, then e, then the circumflex alone by Space.
    r.key(0xDD, 0x1A, 0).key('E', 0x12, u'\u00EA');
    r.key(0xDD, 0x1A, 0).key(vk::space, 0x39, u'^').us("\r");
    bytes += "\xC3\xAA^\r";
    // German AltGr in its three Ctrl with Alt forms, the euro sign without
    // a code, AltGr-8's bracket.
    r.alt_gr('Q', 0x10, u'@', ks::left_ctrl, ks::right_alt);
    r.alt_gr('Q', 0x10, u'@', ks::left_ctrl, ks::left_alt);
    r.alt_gr('Q', 0x10, u'@', ks::right_ctrl, ks::right_alt);
    r.alt_gr('E', 0x12, u'\u20AC', ks::left_ctrl, ks::right_alt);
    r.alt_gr('8', 0x09, u'[', ks::left_ctrl, ks::right_alt).us("\r");
    bytes += "@@@\xE2\x82\xAC[\r";
    // Alt codes: 65 in ASCII, 130 in the console's code page, 0233 in the
    // Windows one; the console gives each as its Unicode character.
    r.alt_code("65", u'A').alt_code("130", u'\u00E9').alt_code("0233", u'\u00E9').us("\r");
    bytes += "A\xC3\xA9\xC3\xA9\r";
    // VK_PACKET: characters without a key, the no-break space among them.
    for (char16_t c : {u'x', u'\u00DF', u'\u00A0', u'y'}) r.key(0xE7, 0, c);
    r.us("\r");
    bytes += "x\xC3\x9F\xC2\xA0y\r";
    // Records without a character enter nothing.
    r.key('A', 0x1E, 0).key('5', 0x06, 0).us("z\r");
    bytes += "z\r";
    // Keypad characters outside ASCII without a code, then a digit.
    uint32_t num = ks::num_lock;
    r.us("k").key(vk::decimal, 0x53, u'\u066B', num).key(0x61, 0x4F, u'\u00B9', num);
    r.key(0x67, 0x47, u'7', num).us("\r");
    bytes +=
        "k\xD9\xAB\xC2\xB9"
        "7\r";
    // The no-break space from the Space key, as from VK_PACKET.
    r.us("a").key(vk::space, 0x39, u'\u00A0').us("b\r");
    bytes +=
        "a\xC2\xA0"
        "b\r";
    // Tall enough for every line and its answer.
    SideBySide s = side_by_side(bytes, r, 43);
    EXPECT_EQ(s.on_linux[0], "Input your wis: Hello, 1+2");
    EXPECT_EQ(s.on_windows, s.on_linux);
}

// A paste of several hundred records, a key repeated past the host's room
// among them: nothing is lost, in windows of each height.
TEST_F(WindowsKeyRecords, APasteOfHundredsOfRecordsLosesNothing) {
    std::string text;
    for (int n = 1; n <= 100; ++n) text += std::to_string(n) + "\r";
    text += "0\r";
    Records r;
    r.wait(wis_prompt).us(text);
    r.record(true, 'X', 0x2D, u'x', 0, 300).record(false, 'X', 0x2D, u'x', 0).us("\r");
    std::string bytes = text + std::string(300, 'x') + "\r";
    for (int rows : {16, 25, 43}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        SideBySide s = side_by_side(bytes, r, rows);
        EXPECT_EQ(s.on_windows, s.on_linux);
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
