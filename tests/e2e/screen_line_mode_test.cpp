// A terminal that cannot place the cursor (TERM=dumb, TERM unset), and any
// terminal where --lines or VORLINE_LINES asks for them, gets the dialogue
// as lines of text: read as a byte stream and through an emulator.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

const std::string wis = "Input your wis: ";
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

}  // namespace
}  // namespace vorline::e2e
