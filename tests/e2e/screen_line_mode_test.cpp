// A terminal that cannot place the cursor (TERM=dumb, TERM unset), and any
// terminal where --lines or VORLINE_LINES asks for them, gets the dialogue
// as lines of text: read as a byte stream and through an emulator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screens.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

const std::string wis{wis_prompt};
const std::string intelligence = "Input your int: ";
const std::string answer = "Input q to exit or a to start again: ";

std::string results(int total, int protection, int barrier, int stone) {
    auto n = [](int v) { return " " + std::to_string(v) + " "; };
    return "\r\nYou will get " + n(total) + "ac divided to\r\n\r\nProtection = " +
           n(protection).substr(0, n(protection).size() - 1) +
           "\r\n\r\nBarrier = " + n(barrier).substr(0, n(barrier).size() - 1) +
           "\r\n\r\nstone =" + n(stone).substr(0, n(stone).size() - 1) +
           "\r\n\r\nAlso Earthen stength will give you " + n(stone) + "strength\r\n\r\n";
}

// The ways to the lines, each on its own.
struct Way {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> arguments;
};
const Way line_ways[] = {
    {"TERM=dumb", {"TERM=dumb"}, {}},
    {"no TERM", {"TERM"}, {}},
    {"--lines", {}, {"--lines"}},
    {"VORLINE_LINES", {"VORLINE_LINES=1"}, {}},
};

bool start(PtyTerminal& t, const Way& way) {
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    options.argv.insert(options.argv.end(), way.arguments.begin(), way.arguments.end());
    options.env = way.env;
    return pty_start(t, options);
}

bool output_ends_with(PtyTerminal& t, std::string_view end) {
    return pty_wait_until(t, [&](PtyTerminal& x) { return x.output.ends_with(end); });
}

// Each entry typed once the prompt before it has come.
struct Exchange {
    std::string typed;
    std::string then;  // what the output ends with afterwards
};

void run_dialogue(PtyTerminal& t, const std::vector<Exchange>& exchanges) {
    for (const Exchange& e : exchanges) {
        pty_type(t, e.typed);
        PTY_ASSERT(t, output_ends_with(t, e.then)) << escape_bytes(t.output);
    }
}

// All lines the emulator received, those scrolled off first.
std::vector<std::string> all_lines(const PtyTerminal& t) {
    std::vector<std::string> lines = t.scrolled_off;
    for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    for (const std::string& row : pty_rows(t)) lines.push_back(row);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines(1);
    for (char c : bytes) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);  // as rows read back
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

TEST(ScreenLineMode, TheWholeDialogueComesAsLinesOfText) {
    // The bytes redirected output gets for these entries, but for the blank
    // behind each number at the end of a row, which no line shows.
    const std::string expected = wis + "25\r\n" + intelligence + "0\r\n" + results(22, 4, 6, 12) +
                                 answer + "x\r\n" + answer + "a\r\n" + wis + "1\r\n" +
                                 intelligence + "1\r\n" + results(18, 3, 5, 10) + answer + "q\r\n";
    for (const Way& way : line_ways) {
        SCOPED_TRACE(way.name);
        PtyTerminal t;
        ASSERT_TRUE(start(t, way)) << t.error;
        PTY_ASSERT(t, output_ends_with(t, wis));
        run_dialogue(t, {{"25\r", intelligence},
                         {"0\r", answer},
                         {"x\r", answer},
                         {"a\r", wis},
                         {"1\n", intelligence},  // as an editor's shell buffer sends a line
                         {"1\r", answer},
                         {"q\r", "q\r\n"}});
        PTY_ASSERT(t, pty_wait_exit(t));
        EXPECT_EQ(describe_exit(t), "exited with code 0");
        EXPECT_EQ(escape_bytes(t.output), escape_bytes(expected));
        EXPECT_EQ(t.output.find('\x1b'), std::string::npos) << "no control sequence at all";
        EXPECT_EQ(all_lines(t), split_lines(expected)) << pty_dump(t);
        EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "");
    }
}

// Entries typed ahead scroll the screen many rows between two waits: every
// line still comes, once.
TEST(ScreenLineMode, LinesThatScrollAwayBetweenWaitsAreAllWritten) {
    std::string typed;
    std::string expected = wis;
    for (int i = 0; i < 12; ++i) {
        typed += "x\r";
        expected += "x\r\n\r\nRedo from start\r\n" + wis;
    }
    for (const Way& way : line_ways) {
        SCOPED_TRACE(way.name);
        PtyTerminal t;
        ASSERT_TRUE(start(t, way)) << t.error;
        PTY_ASSERT(t, output_ends_with(t, wis));
        pty_type(t, typed);
        PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) { return x.output == expected; }))
            << escape_bytes(t.output);
        PTY_EXPECT_EQ(t, all_lines(t), split_lines(expected));
    }
}

// Editing keys act on the entry; what a line cannot show in place comes
// again on the next line, and the terminal's cursor goes where the entry's
// is, so that a screen reader can tell where the next key acts.
TEST(ScreenLineMode, EditingShowsAsRubOutsOrTheLineAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // each given time to show
        std::string shown;              // the output behind the prompt
        std::string value_prompt;       // what comes after Enter
    } cases[] = {
        {"Backspace rubs out", {"123", "\x7f"}, "123\b \b", intelligence},
        {"Esc rubs out the entry", {"123", "\x1b", "9"}, "123\b \b\b \b\b \b9", intelligence},
        {"overwrite after Home",
         {"123", "\x1b[H", "x"},
         "123\b\b\b\r\n" + wis + "x23\b\b",
         "Redo from start"},
        {"insert after Left",
         {"13", "\x1b[D", "\x1b[2~", "2"},
         "13\b\r\n" + wis + "123\b",
         intelligence},
        {"Home, End", {"12", "\x1b[H", "\x1b[F"}, "12\b\b12", intelligence},
        {"Right at the end adds a blank", {"1", "\x1b[C", "2"}, "1 2", intelligence},
        {"Up sounds the bell", {"1", "\x1b[A"}, "1\a", intelligence},
    };
    for (const Way& way : line_ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            PtyTerminal t;
            ASSERT_TRUE(start(t, way)) << t.error;
            PTY_ASSERT(t, output_ends_with(t, wis));
            for (const std::string& key : c.keys) {
                pty_type(t, key);
                PTY_ASSERT(t, pty_settle(t)) << escape_bytes(key);
            }
            EXPECT_EQ(escape_bytes(t.output), escape_bytes(wis + c.shown));
            pty_type(t, "\r");
            PTY_EXPECT(t, pty_wait_text(t, c.value_prompt));
            EXPECT_EQ(t.output.find('\x1b'), std::string::npos);
        }
    }
}

// Only a value asks for the lines: an empty VORLINE_LINES leaves the screen.
TEST(ScreenLineMode, AnEmptyVariableLeavesTheScreen) {
    PtyTerminal t;
    ASSERT_TRUE(start(t, {"empty", {"VORLINE_LINES="}, {}})) << t.error;
    PTY_ASSERT(t, pty_wait_prompt(t, 1, wis));
    PTY_EXPECT(t, t.output.find("\x1b[2J") != std::string::npos);
}

// An entry longer than a row, with the keys the test presses on it: where
// the screen's cursor row and cursor are after each.
struct WrappedEntry {
    std::string text;
    size_t cursor = 0;
    std::string all() const { return wis + text; }
    size_t at() const { return wis.size() + cursor; }
    std::string row_text() const {
        std::string row = all().substr(at() / 80 * 80, 80);
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }
    int column() const { return static_cast<int>(at() % 80) + 1; }
};

struct EntryStep {
    std::string what;
    std::function<void()> press;
    std::function<void(WrappedEntry&)> change;
};

// Each key on a wrapped entry, on a terminal whose last column holds the
// cursor with a wrap pending: the terminal's line is the row the entry's
// cursor is on and its cursor stands at the entry's place (a screen reader
// tells that place), and at Enter the entry's rows come as lines in order.
template <typename Line, typename Cursor>
void edit_a_wrapped_entry(const std::function<void(std::string_view)>& type,
                          const std::function<void(Key)>& press, const Line& cursor_line,
                          const Cursor& cursor_column,
                          const std::function<bool(const std::function<bool()>&)>& wait_until,
                          const std::function<std::string()>& dump) {
    WrappedEntry entry;
    const std::vector<EntryStep> steps = {
        {"50 ones, a blank, 49 twos",
         [&] { type(std::string(50, '1') + " " + std::string(49, '2')); },
         [](WrappedEntry& e) {
             e.text = std::string(50, '1') + " " + std::string(49, '2');
             e.cursor = e.text.size();
         }},
        {"Home", [&] { press(Key::home); }, [](WrappedEntry& e) { e.cursor = 0; }},
        {"9", [&] { type("9"); }, [](WrappedEntry& e) { e.text[e.cursor++] = '9'; }},
        {"End", [&] { press(Key::end); }, [](WrappedEntry& e) { e.cursor = e.text.size(); }},
        {"Left to the second row's start",
         [&] {
             for (int i = 0; i < 36; ++i) press(Key::left);
         },
         [](WrappedEntry& e) { e.cursor -= 36; }},
        {"Left into the first row", [&] { press(Key::left); }, [](WrappedEntry& e) { --e.cursor; }},
        {"Right into the second row", [&] { press(Key::right); },
         [](WrappedEntry& e) { ++e.cursor; }},
        {"Ctrl-Left to the twos' start, on the first row", [&] { press(Key::ctrl_left); },
         [](WrappedEntry& e) { e.cursor = 51; }},
        {"an insert there",
         [&] {
             press(Key::insert);
             type("7");
         },
         [](WrappedEntry& e) { e.text.insert(e.cursor++, 1, '7'); }},
        {"Backspace", [&] { press(Key::backspace); },
         [](WrappedEntry& e) { e.text.erase(--e.cursor, 1); }},
        {"End", [&] { press(Key::end); }, [](WrappedEntry& e) { e.cursor = e.text.size(); }},
    };
    for (const EntryStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.press();
        step.change(entry);
        bool shown = wait_until(
            [&] { return cursor_line() == entry.row_text() && cursor_column() == entry.column(); });
        ASSERT_TRUE(shown) << "want row [" << entry.row_text() << "], column " << entry.column()
                           << "\n"
                           << dump();
    }
}

TEST(ScreenLineMode, AWrappedEntryIsRightAfterEveryEditAndMove) {
    PtyTerminal t;
    ASSERT_TRUE(start(t, line_ways[2])) << t.error;  // --lines, on an 80-column libvterm
    PTY_ASSERT(t, output_ends_with(t, wis));
    edit_a_wrapped_entry(
        [&](std::string_view bytes) { pty_type(t, bytes); }, [&](Key key) { pty_press(t, key); },
        [&] { return pty_row(t, pty_cursor(t).row); }, [&] { return pty_cursor(t).column; },
        [&](const std::function<bool()>& done) {
            return pty_wait_until(t, [&](PtyTerminal&) { return done(); });
        },
        [&] { return pty_dump(t) + escape_bytes(t.output); });
    if (::testing::Test::HasFatalFailure()) return;
    std::string first =
        (wis + "9" + std::string(49, '1') + " " + std::string(49, '2')).substr(0, 80);
    pty_type(t, "\r");
    PTY_ASSERT(t, pty_wait_text(t, "Redo from start"));
    std::vector<std::string> lines = all_lines(t);
    auto overflow = std::find(lines.begin(), lines.end(), "Overflow");
    PTY_ASSERT(t, overflow - lines.begin() >= 3);
    PTY_EXPECT_EQ(t, *(overflow - 3), first);
    PTY_EXPECT_EQ(t, *(overflow - 2), std::string(36, '2'));
    PTY_EXPECT_EQ(t, *(overflow - 1), "");
}

// The same under tmux, which keeps a cursor on the last column as past it:
// tmux is the terminal, read back by its own commands.
TEST(ScreenLineMode, AWrappedEntryIsRightUnderTmux) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    ScratchFile scratch;
    ASSERT_TRUE(scratch_file_create(scratch));
    std::string socket = scratch.path + ".tmux";
    auto tmux = [&](const std::string& arguments) {
        std::string command = "tmux -S '" + socket + "' -f /dev/null " + arguments + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return output;
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
        return output;
    };
    auto quoted = [](std::string_view text) {
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    // The server goes however the test ends, and its socket with it.
    struct Server {
        std::function<std::string(const std::string&)> tmux;
        std::string socket;
        ~Server() {
            tmux("kill-server");
            unlink(socket.c_str());
        }
    } server{tmux, socket};
    tmux("new-session -d -x 80 -y 25 -s lines " +
         quoted(std::string("env LANG=C.UTF-8 LC_ALL=C.UTF-8 ") + VORLINE_BINARY + " --lines"));
    auto pane_rows = [&] {
        std::vector<std::string> rows;
        std::string text = tmux("capture-pane -p -t lines");
        size_t at = 0;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            rows.push_back(text.substr(at, end - at));
        }
        return rows;
    };
    auto cursor = [&] {
        std::string xy = tmux("display-message -p -t lines '#{cursor_x} #{cursor_y}'");
        int x = -1;
        int y = -1;
        if (std::sscanf(xy.c_str(), "%d %d", &x, &y) != 2) return CursorPos{};
        return CursorPos{y + 1, x + 1};
    };
    auto wait_until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            usleep(25000);
        }
        return false;
    };
    auto dump = [&] {
        std::string text;
        for (const std::string& row : pane_rows()) text += "|" + row + "\n";
        CursorPos c = cursor();
        return text + "cursor " + std::to_string(c.row) + "," + std::to_string(c.column);
    };
    ASSERT_TRUE(wait_until([&] { return pane_rows().size() > 0 && pane_rows()[0] + " " == wis; }))
        << dump();
    auto key_name = [](Key key) {
        switch (key) {
            case Key::home:
                return "Home";
            case Key::end:
                return "End";
            case Key::left:
                return "Left";
            case Key::right:
                return "Right";
            case Key::ctrl_left:
                return "C-Left";
            case Key::insert:
                return "IC";
            case Key::backspace:
                return "BSpace";
            default:
                return "";
        }
    };
    edit_a_wrapped_entry(
        [&](std::string_view bytes) { tmux("send-keys -t lines -l " + quoted(bytes)); },
        [&](Key key) { tmux(std::string("send-keys -t lines ") + key_name(key)); },
        [&] {
            std::vector<std::string> rows = pane_rows();
            int row = cursor().row;
            std::string line =
                row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
            line.erase(line.find_last_not_of(' ') + 1);
            return line;
        },
        [&] { return cursor().column; }, wait_until, dump);
}

}  // namespace
}  // namespace vorline::e2e
