// A terminal with fewer rows than the 25 of the emulated screen shows the
// part that holds the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "expected_screens.h"
#include "first_prompt_fixture.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

bool shows(const PtyTerminal& t, const std::vector<std::string>& rows, CursorPos cursor) {
    for (int row = 1; row <= t.rows; ++row) {
        if (pty_row(t, row, false) != padded(rows[row - 1], t.columns)) return false;
    }
    return pty_cursor(t) == cursor && t.cursor_visible;
}

// The cursor's row, wherever the view now puts it, ends the lines shown
// above it; below it only blank rows (the blank key row) may stand.
bool shows_up_to_cursor(const PtyTerminal& t, const std::vector<std::string>& lines) {
    int cursor_row = pty_cursor(t).row;
    if (cursor_row < 1 || cursor_row > t.rows || cursor_row > static_cast<int>(lines.size()))
        return false;
    std::vector<std::string> rows(lines.end() - cursor_row, lines.end());
    rows.resize(static_cast<size_t>(t.rows));
    return shows(t, rows, {cursor_row, 17});
}

// The last n of the lines.
std::vector<std::string> last(const std::vector<std::string>& lines, int n) {
    return {lines.end() - n, lines.end()};
}

TEST(ScreenSmallTerminal, ThePromptRowWithTheCursorStaysInView) {
    // Eight rejected entries push the prompt to the window's bottom row (24),
    // the first row having scrolled away.
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) {
        lines.insert(lines.end(), {"Input your wis: abc", "", "Redo from start"});
    }
    lines.emplace_back(wis_prompt);
    std::string labels;
    for (int key = 1; key <= 10; ++key) labels += padded(std::to_string(key), 8);

    for (int rows : {24, 20}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        PtyTerminal t;
        PtyOptions options;
        options.rows = rows;
        ASSERT_TRUE(pty_start_at_first_prompt(t, options));
        for (int i = 0; i < 8; ++i) pty_type(t, "abc\r");
        const std::vector<std::string> window = last(lines, rows);
        const CursorPos prompt{rows, 17};
        PTY_EXPECT(t, pty_wait_until(t, [&](PtyTerminal& x) { return shows(x, window, prompt); }));
        PTY_ASSERT(t, pty_settle(t));
        PTY_EXPECT(t, shows(t, window, prompt));

        // With the labels shown the last terminal row holds them, and the
        // rows above still end with the cursor's row.
        pty_ctrl(t, 't');
        std::vector<std::string> with_labels = last(lines, rows - 1);
        with_labels.push_back(labels);
        const CursorPos above_labels{rows - 1, 17};
        PTY_EXPECT(t, pty_wait_until(
                          t, [&](PtyTerminal& x) { return shows(x, with_labels, above_labels); }));

        pty_ctrl(t, 't');
        PTY_EXPECT(t,
                   pty_wait_until(t, [&](PtyTerminal& x) { return shows_up_to_cursor(x, lines); }));
        PTY_ASSERT(t, pty_settle(t));
        PTY_EXPECT(t, shows_up_to_cursor(t, lines));
    }
}

// At a prompt on a terminal narrower than the 40-column screen: the cursor
// shows, right behind the end of the prompt and the entry, all of them when
// the row fits, else at least half a terminal of them (the view moves as
// little as keeps the cursor), with nothing behind it on its row.
bool behind_prompt(const PtyTerminal& t, std::string_view prompt_and_entry) {
    CursorPos cursor = pty_cursor(t);
    if (!t.cursor_visible || cursor.row < 1 || cursor.row > t.rows || cursor.column < 1 ||
        cursor.column > t.columns) {
        return false;
    }
    std::string row = pty_row(t, cursor.row, false);
    std::string before = row.substr(0, cursor.column - 1);
    bool fits = static_cast<int>(prompt_and_entry.size()) < t.columns;
    if (fits ? before != prompt_and_entry
             : before.size() < static_cast<size_t>(t.columns / 2) ||
                   !prompt_and_entry.ends_with(before)) {
        return false;
    }
    return row.find_first_not_of(' ', cursor.column - 1) == std::string::npos;
}

TEST(ScreenSmallTerminal, ANarrowTerminalFollowsTheCursorAcrossAtEveryPrompt) {
    const std::string wis{wis_prompt};
    const std::string intelligence = "Input your int: ";
    const std::string answer = "Input q to exit or a to start again: ";
    struct Step {
        std::string typed;  // before the check, without Enter
        std::string shown;  // the prompt and the entry behind the cursor
    };
    const std::vector<Step> steps = {
        {"", wis},
        {"25", wis + "25"},
        {"\r", intelligence},
        {"0", intelligence + "0"},
        {"\r", answer},
        {"x", answer + "x"},
        {"\r", answer},  // every other answer brings the question back
        {"a", answer + "a"},
        {"\r", wis},  // again, on a cleared screen
        {"7", wis + "7"},
        {"\x1b[H", wis + "7"},  // Home: the entry still shows whole
        {"\r", intelligence},
        {"1\r", answer},
        {"q", answer + "q"},
    };
    for (auto [rows, columns] : {std::pair{10, 30}, std::pair{20, 39}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        PtyTerminal t;
        PtyOptions options;
        options.argv = {VORLINE_BINARY};
        options.rows = rows;
        options.columns = columns;
        ASSERT_TRUE(pty_start(t, options)) << t.error;
        for (const Step& step : steps) {
            SCOPED_TRACE("after " + escape_bytes(step.typed));
            pty_type(t, step.typed);
            std::string shown = step.shown;
            if (step.typed == "\x1b[H") {
                // The cursor stands on the entry's first character.
                auto home = [&](PtyTerminal& x) {
                    CursorPos cursor = pty_cursor(x);
                    std::string row = pty_row(x, cursor.row, false);
                    return x.cursor_visible && cursor.column <= x.columns &&
                           row.substr(cursor.column - 1, 2) == "7 " &&
                           row.substr(0, cursor.column - 1) ==
                               wis.substr(wis.size() - (cursor.column - 1));
                };
                PTY_EXPECT(t, pty_wait_until(t, home));
                continue;
            }
            PTY_EXPECT(t,
                       pty_wait_until(t, [&](PtyTerminal& x) { return behind_prompt(x, shown); }));
            PTY_ASSERT(t, pty_settle(t));
            PTY_EXPECT(t, behind_prompt(t, shown));
        }
        pty_type(t, "\r");
        PTY_ASSERT(t, pty_wait_exit(t));
        EXPECT_TRUE(t.exit_status->exited && t.exit_status->code == 0) << describe_exit(t);
    }
}

}  // namespace
}  // namespace vorline::e2e
