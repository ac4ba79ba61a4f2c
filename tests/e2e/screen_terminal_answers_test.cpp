// The terminal's answers to the program's questions, as a scripted terminal
// gives them: at once, late, never, twice, cut anywhere and at any pace, in
// their 8-bit form, longer than any buffer, with keys typed around them. None
// of it reaches the entry, the screen or the shell that runs the program, and
// every key typed reaches the entry as typed, Esc and its wait included.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "pty_terminal.h"
#include "system_calls.h"

namespace vorline::e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::string first_prompt{wis_prompt};
const std::string answer_prompt = "Input q to exit or a to start again: ";
const std::string question = "\x1b[c";
// VTE's answer.
const std::string answer = "\x1b[?62;22c";

// Bytes the terminal sends, so many milliseconds after the program's
// question went out.
struct Step {
    int at_ms;
    std::string bytes;
};

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Plays the steps against the program's question number `index` (0: the
// start's), from when it reached the terminal.
bool play(PtyTerminal& t, size_t index, const std::vector<Step>& steps) {
    auto deadline = Clock::now() + std::chrono::milliseconds(default_timeout_ms);
    while (count_of(t.output, question) <= index) {
        if (Clock::now() > deadline || !pty_running(t)) return false;
        pty_pump(t, 1);
    }
    auto asked = Clock::now();
    for (const Step& step : steps) {
        auto due = asked + std::chrono::milliseconds(step.at_ms);
        while (Clock::now() < due) pty_pump(t, 1);
        pty_type(t, step.bytes);
    }
    return true;
}

PtyOptions scripted() {
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    options.answer = no_answer;  // the script answers, not the emulator
    return options;
}

// The answer cut in two at `at`, the parts at the two times.
std::vector<Step> split(const std::string& bytes, size_t at, int first_ms, int second_ms) {
    return {{first_ms, bytes.substr(0, at)}, {second_ms, bytes.substr(at)}};
}

std::vector<Step> byte_by_byte(const std::string& bytes, int from_ms, int apart_ms) {
    std::vector<Step> steps;
    for (size_t i = 0; i < bytes.size(); ++i) {
        steps.push_back({from_ms + static_cast<int>(i) * apart_ms, bytes.substr(i, 1)});
    }
    return steps;
}

std::string long_answer() {
    std::string bytes = "\x1b[?62";
    for (int i = 0; bytes.size() < 150; ++i) bytes += ";" + std::to_string(i);
    return bytes + "c";
}

struct Case {
    std::string name;
    std::vector<Step> steps;
    std::string entry;  // what the first entry shows afterwards
    int bells = 0;
};

std::vector<Case> answer_cases() {
    std::vector<Case> cases = {
        {"at once", {{0, answer}}, ""},
        {"late", {{300, answer}}, ""},
        {"never", {}, ""},
        {"twice", {{0, answer}, {40, answer}}, ""},
        {"across the wait's end", split(answer, 1, 140, 200), ""},
        {"a byte every 40 ms across the wait's end", byte_by_byte(answer, 100, 40), ""},
        {"a byte every 20 ms", byte_by_byte(answer, 5, 20), ""},
        {"8-bit", {{5, "\x9b?62;22c"}}, ""},
        {"8-bit, across the wait's end", split("\x9b?62;22c", 1, 140, 200), ""},
        {"longer than any buffer", {{5, long_answer()}}, ""},
        {"longer than any buffer, across the wait's end", split(long_answer(), 70, 140, 200), ""},
        {"keys before and after",
         {{20, "1"}, {140, "\x1b"}, {200, answer.substr(1)}, {260, "2"}},
         "12"},
        {"keys typed fast behind it", {{140, "\x1b[?6"}, {200, "2;22c3"}, {201, "4"}}, "34"},
    };
    for (size_t at = 1; at < answer.size(); ++at) {
        cases.push_back({"cut after " + std::to_string(at) + " bytes, across the wait's end",
                         split(answer, at, 140, 200), ""});
    }
    return cases;
}

// The row as the emulator reads it back, trailing blanks cut.
std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

void expect_entry_after(const Case& c, size_t question_index, const std::string& keys_first) {
    SCOPED_TRACE(c.name);
    const std::string row = trimmed(first_prompt + c.entry);
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, scripted())) << t.error;
    int entry_row = 1;
    if (!keys_first.empty()) {
        // The start's question answered at once; then a pass to the clear.
        PTY_ASSERT(t, play(t, 0, {{0, answer}}));
        PTY_ASSERT(t, pty_wait_prompt(t, 1, first_prompt));
        pty_type(t, keys_first);
        PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
        pty_type(t, "a\r");
    }
    PTY_ASSERT(t, play(t, question_index, c.steps));
    PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                   return pty_row(x, entry_row) == row &&
                          pty_cursor(x) ==
                              CursorPos{entry_row,
                                        static_cast<int>(first_prompt.size() + c.entry.size()) + 1};
               }));
    // Whatever of the answer is left would show by now.
    pty_pump_for(t, 300);
    PTY_EXPECT_EQ(t, pty_row(t, entry_row), row);
    PTY_EXPECT_EQ(t, t.bells, c.bells);
    pty_type(t, "\r");
    PTY_ASSERT(t, pty_wait_text(t, "Input your int: "));
    PTY_EXPECT_EQ(t, pty_find(t, "Redo from start").row, 0);
}

TEST(TerminalAnswers, TheStartsAnswerHoweverItComesNeverReachesTheEntry) {
    for (const Case& c : answer_cases()) expect_entry_after(c, 0, "");
}

TEST(TerminalAnswers, TheClearsAnswerHoweverItComesNeverReachesTheEntry) {
    for (const Case& c : answer_cases()) {
        if (c.name.starts_with("cut after") && c.name != "cut after 4 bytes, across the wait's end")
            continue;  // the start's test cuts it everywhere
        expect_entry_after(c, 1, "25\r0\r");
    }
}

// Esc typed while the program waits for the answer counts its own wait from
// when it was typed: a key 65 ms later is a key of its own, not Alt with it.
// One typed where no answer comes acts all the same, soon.
TEST(TerminalAnswers, EscTypedInTheWaitIsEscAndTheNextKeyStays) {
    const Case cases[] = {
        {"never answers", {{50, "7"}, {100, "\x1b"}, {165, "8"}}, "8"},
        {"answers behind the Esc", {{50, "7"}, {100, "\x1b"}, {120, answer}, {165, "8"}}, "8"},
        {"answers late", {{50, "7"}, {100, "\x1b"}, {165, "8"}, {250, answer}}, "8"},
        // Typed fast, the two are Alt-8, which sounds the bell.
        {"Esc fast behind a key", {{50, "7"}, {100, "\x1b"}, {110, "8"}, {300, answer}}, "7", 1},
        {"a lone Esc, never answered", {{50, "7"}, {100, "\x1b"}}, ""},
        {"cursor keys",
         {{50, "78"}, {60, "\x1b[D"}, {70, "\x1b[D"}, {80, "\x1b[F"}, {90, "9"}},
         "789"},
    };
    for (const Case& c : cases) expect_entry_after(c, 0, "");
}

// --- A shell that runs the program ---------------------------------------------

enum class Way { terminated, stopped, interrupted };

// bash runs the program; a signal comes 60 ms after the question, the
// answer at 100 ms. Neither the shell's line nor the program after fg gets
// any of it.
void signal_in_the_wait(Way way) {
    PtyTerminal t;
    PtyOptions options;
    options.argv = {"bash", "--norc", "--noprofile", "-i"};
    options.env = {"PS1=$ ", "HISTFILE=/dev/null"};
    options.answer = no_answer;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "$"));
    pty_type(t, std::string(VORLINE_BINARY) + "\r");
    pid_t program = -1;
    PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                   program = support::only_child_of(x.pid);
                   return program > 0 && count_of(x.output, question) > 0;
               }));
    const int sig = way == Way::terminated ? SIGTERM : way == Way::stopped ? SIGTSTP : SIGINT;
    t.keys_sent.push_back("<" + support::signal_name(sig) + " at 60 ms>");
    PTY_ASSERT(t, play(t, 0, {{60, ""}}));
    kill(program, sig);
    PTY_ASSERT(t, play(t, 0, {{100, answer}}));
    switch (way) {
        case Way::terminated:
            PTY_ASSERT(t, pty_wait_until(
                              t, [&](PtyTerminal&) { return support::only_child_of(t.pid) <= 0; }));
            break;
        case Way::stopped:
            PTY_ASSERT(t, pty_wait_text(t, "Stopped"));
            break;
        case Way::interrupted:
            PTY_ASSERT(t, pty_wait_text(t, "Hit any key to return to system"));
            // The pause throws keys away for a moment: one is offered until
            // one is taken.
            PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                           if (support::only_child_of(x.pid) <= 0) return true;
                           pty_type(x, "k");
                           pty_pump(x, 100);
                           return false;
                       }));
            break;
    }
    pty_pump_for(t, 300);
    if (way == Way::stopped) {
        pty_type(t, "fg\r");
        PTY_ASSERT(t, pty_wait_prompt(t, 1, first_prompt));
        pty_pump_for(t, 200);
        PTY_EXPECT_EQ(t, pty_row(t, 1), trimmed(first_prompt));
        pty_type(t, "25\r0\r");
        PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
        pty_type(t, "q\r");
        PTY_ASSERT(
            t, pty_wait_until(t, [&](PtyTerminal&) { return support::only_child_of(t.pid) <= 0; }));
    }
    pty_type(t, "echo done\r");
    PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                   std::vector<std::string> rows = pty_rows(x);
                   return std::find(rows.begin(), rows.end(), "done") != rows.end() &&
                          x.output.ends_with("$ ");
               }));
    PTY_EXPECT_EQ(t, pty_find(t, "62;22c").row, 0);
    PTY_EXPECT_EQ(t, pty_find(t, "command not found").row, 0);
    PTY_EXPECT_EQ(t, pty_find(t, "Redo from start").row, 0);
    // The shell's line held the command alone.
    std::vector<std::string> rows = pty_rows(t);
    size_t done = rows.size();
    while (done > 0 && rows[done - 1] != "done") --done;
    PTY_ASSERT(t, done > 1);
    PTY_EXPECT_EQ(t, rows[done - 2], "$ echo done");
    pty_type(t, "exit\r");
    PTY_EXPECT(t, pty_wait_exit(t));
}

TEST(TerminalAnswers, EndedInTheWaitTheAnswerNeverReachesTheShell) {
    signal_in_the_wait(Way::terminated);
}

TEST(TerminalAnswers, StoppedInTheWaitTheAnswerReachesNeitherTheShellNorTheEntry) {
    signal_in_the_wait(Way::stopped);
}

TEST(TerminalAnswers, BrokenInTheWaitTheAnswerIsNoKeyForThePause) {
    signal_in_the_wait(Way::interrupted);
}

}  // namespace
}  // namespace vorline::e2e
