// What the program asks of the terminal at start and sets on it while it
// runs: its cursor style, given back as found, and the keypad in application
// mode; and the keys of a terminal in either keypad mode.
#include <gtest/gtest.h>
#include <vterm.h>

#include <chrono>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "first_prompt_fixture.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

const std::string first_prompt{wis_prompt};
const std::string answer_prompt = "Input q to exit or a to start again: ";
const std::string question = "\x1bP$q q\x1b\\";

// The emulator's DECRQSS reply, ST and all, and what follows it.
size_t status_reply_end(const std::string& answers) {
    size_t start = answers.find("\x1bP");
    if (start == std::string::npos) return std::string::npos;
    size_t end = answers.find("\x1b\\", start);
    return end == std::string::npos ? std::string::npos : end + 2;
}

std::string shape_name(CursorShape shape, bool blink) {
    const char* names[] = {"block", "underline", "bar"};
    return std::string(blink ? "blinking " : "steady ") + names[static_cast<int>(shape)];
}

// Through a dialogue that changes the cursor's shape (Ins gives the block),
// then q.
void dialogue_with_insert(PtyTerminal& t) {
    PTY_ASSERT(t, pty_wait_prompt(t, 1, first_prompt));
    pty_type(t, "2");
    pty_press(t, Key::insert);
    pty_type(t, "5");
    PTY_ASSERT(t, pty_wait_row(t, 1, first_prompt + "25"));
    pty_type(t, "\r0\r");
    PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_EXPECT_EQ(t, describe_exit(t), "exited with code 0");
}

TEST(TerminalQuestions, TheCursorStyleIsGivenBackAsTheTerminalReportedIt) {
    auto invalid = [](const std::string& answers) {
        size_t end = status_reply_end(answers);
        if (end == std::string::npos) return answers;
        return "\x1bP0$r\x1b\\" + answers.substr(end);
    };
    struct Case {
        const char* name;
        std::string term;
        std::string style;  // the user's own, set before the start
        std::function<std::string(const std::string&)> answer;
        CursorShape shape;  // at the end
        bool blink;
        bool asked;
    };
    const Case cases[] = {
        {"steady bar", "xterm-256color", "\x1b[6 q", {}, CursorShape::bar, false, true},
        {"steady block", "xterm-256color", "\x1b[2 q", {}, CursorShape::block, false, true},
        {"blinking underline",
         "xterm-256color",
         "\x1b[3 q",
         {},
         CursorShape::underline,
         true,
         true},
        {"the default", "xterm-256color", "", {}, CursorShape::block, true, true},
        // Those that do not say get the default.
        {"no answer", "xterm-256color", "\x1b[6 q", no_answer, CursorShape::block, true, true},
        {"style refused", "xterm-256color", "\x1b[6 q", invalid, CursorShape::block, true, true},
        // A multiplexer shows the outer terminal's shape for the default.
        {"tmux", "tmux-256color", "\x1b[6 q", {}, CursorShape::block, true, false},
        {"screen", "screen", "\x1b[6 q", {}, CursorShape::block, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyTerminal t;
        PtyOptions options;
        options.argv = {VORLINE_BINARY};
        options.env = {"TERM=" + c.term};
        options.emulator_setup = c.style;
        options.answer = c.answer;
        ASSERT_TRUE(pty_start(t, options)) << t.error;
        auto started = std::chrono::steady_clock::now();
        PTY_ASSERT(t, pty_wait_prompt(t, 1, first_prompt));
        // A terminal that never answers costs a bounded wait.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        dialogue_with_insert(t);
        if (::testing::Test::HasFatalFailure()) return;
        PTY_EXPECT_EQ(t, t.output.find(question) != std::string::npos, c.asked);
        PTY_EXPECT_EQ(t, shape_name(t.cursor_shape, t.cursor_blink), shape_name(c.shape, c.blink));
    }
}

// Keys typed while the program waits for the answers, before, between and
// after them, reach the entry in the order typed.
TEST(TerminalQuestions, KeysTypedAroundTheAnswersKeepTheirOrder) {
    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    options.answer = [](const std::string& answers) {
        size_t end = status_reply_end(answers);
        if (end == std::string::npos) return answers;
        return "3" + answers.substr(0, end) + "4" + answers.substr(end) + "5";
    };
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    pty_type(t, "12");  // before the program has asked
    PTY_ASSERT(t, pty_wait_row(t, 1, first_prompt + "12345"));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 1), first_prompt + "12345");
    PTY_EXPECT_EQ(t, t.bells, 0);
}

// The first prompt of each pass reaches the terminal apart from the erase
// before it (a screen reader hears it as new only then): it comes once the
// terminal has answered the question sent behind the erase. A terminal that
// lets a wait run out is not asked again and still gets every update.
TEST(TerminalQuestions, TheFirstPromptOfAPassComesOnceTheTerminalHasShownTheErase) {
    for (bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "answering" : "silent");
        PtyTerminal t;
        std::vector<std::string> output_when_answered;
        PtyOptions options;
        options.argv = {VORLINE_BINARY};
        options.answer = [&](const std::string& answers) {
            output_when_answered.push_back(t.output);
            return answering ? answers : std::string();
        };
        ASSERT_TRUE(pty_start(t, options)) << t.error;
        auto started = std::chrono::steady_clock::now();
        PTY_ASSERT(t, pty_wait_prompt(t, 1, first_prompt));
        pty_type(t, "25\r0\r");
        PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
        // Typed ahead: what comes while the program waits is kept.
        pty_type(t, "a\r1\r2\r");
        PTY_ASSERT(t, pty_wait_row(t, 2, "Input your int: 2"));
        PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
        PTY_EXPECT_EQ(t, pty_row(t, 1), first_prompt + "1");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        pty_type(t, "q\r");
        PTY_ASSERT(t, pty_wait_exit(t));
        // The question at start, then one behind each erase: at the start
        // and at the start again, each answered before the prompt came.
        std::vector<std::string> erases;
        for (const std::string& output : output_when_answered) {
            if (output.ends_with("\x1b[J\x1b[c") || output.ends_with("\x1b[2J\x1b[c")) {
                erases.push_back(output);
            }
        }
        if (answering) {
            auto prompts = [](const std::string& output) {
                size_t count = 0;
                for (size_t at = output.find(first_prompt); at != std::string::npos;
                     at = output.find(first_prompt, at + 1)) {
                    ++count;
                }
                return count;
            };
            PTY_ASSERT(t, erases.size() == 2u) << erases.size();
            PTY_EXPECT_EQ(t, prompts(erases[0]), 0u);
            PTY_EXPECT_EQ(t, prompts(erases[1]), 1u);
            PTY_EXPECT_EQ(t, prompts(t.output), 2u);
        } else {
            PTY_EXPECT_EQ(t, erases.size(), 0u);
            PTY_EXPECT_EQ(t, t.output.find("\x1b[c", t.output.find("\x1b[c") + 1),
                          std::string::npos);
        }
    }
}

// The emulator's own encoding of a key tells its mode.
std::string encoded(PtyTerminal& t, VTermKey key) {
    std::string bytes;
    t.capture = &bytes;
    vterm_keyboard_key(t.vt, key, VTERM_MOD_NONE);
    t.capture = nullptr;
    return bytes;
}

TEST(TerminalQuestions, TheKeypadIsInApplicationModeWhileTheProgramRuns) {
    for (const char* term : {"xterm-256color", "st-256color"}) {
        SCOPED_TRACE(term);
        PtyTerminal t;
        PtyOptions options;
        options.env = {std::string("TERM=") + term};
        ASSERT_TRUE(pty_start_at_first_prompt(t, options));
        PTY_EXPECT_EQ(t, escape_bytes(encoded(t, VTERM_KEY_UP)), escape_bytes("\x1bOA"));
        PTY_EXPECT_EQ(t, escape_bytes(encoded(t, VTERM_KEY_KP_ENTER)), escape_bytes("\x1bOM"));
        // The application forms are keys: Home and End, a keypad digit.
        pty_type(t, "2");
        pty_type(t, encoded(t, VTERM_KEY_HOME));
        pty_type(t, encoded(t, VTERM_KEY_END));
        pty_type(t, encoded(t, VTERM_KEY_KP_5));
        PTY_ASSERT(t, pty_wait_row(t, 1, first_prompt + "25"));
        pty_type(t, encoded(t, VTERM_KEY_KP_ENTER));
        PTY_ASSERT(t, pty_wait_text(t, "Input your int: "));
        pty_type(t, "0\rq\r");
        PTY_ASSERT(t, pty_wait_exit(t));
        PTY_EXPECT_EQ(t, escape_bytes(encoded(t, VTERM_KEY_UP)), escape_bytes("\x1b[A"));
        PTY_EXPECT_EQ(t, escape_bytes(encoded(t, VTERM_KEY_KP_5)), "5");
    }
}

// st in its normal keypad mode (a program before this one may have left it
// so) sends editing functions for Ins, Del, Shift-Del and Ctrl-End.
TEST(TerminalQuestions, StEditingKeysInItsNormalKeypadMode) {
    PtyTerminal t;
    PtyOptions options;
    options.env = {"TERM=st-256color"};
    ASSERT_TRUE(pty_start_at_first_prompt(t, options));
    struct Step {
        const char* what;
        std::string bytes;
        std::string entry;
        int cursor_column;
    };
    const Step steps[] = {
        {"typed", "1234", "1234", 21},
        {"Left twice", "\x1b[D\x1b[D", "1234", 19},
        {"Del", "\x1b[P", "124", 19},
        {"Ins, then a digit",
         "\x1b[4h"
         "9",
         "1294", 20},
        {"Shift-Del", "\x1b[2K", "129", 20},
        {"Left, Ctrl-End", "\x1b[D\x1b[J", "12", 19},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        pty_type(t, step.bytes);
        PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                       return pty_row(x, 1) == first_prompt + step.entry &&
                              pty_cursor(x) == CursorPos{1, step.cursor_column};
                   }));
    }
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, t.bells, 0);
}

}  // namespace
}  // namespace vorline::e2e
