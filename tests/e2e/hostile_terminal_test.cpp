// Terminals of awkward sizes, and sizes that change under the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "first_prompt_fixture.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

// Runs the real program in a pseudo-terminal and checks the screen, the exit code and the
// terminal's settings at awkward sizes. One test starts the program afresh at each size of a table
// and goes through a whole dialogue; the other keeps one program running and resizes it in the
// middle of an entry. Both wait for the expected screen before they type on, and after the exit
// both scan the collected output for cursor moves beyond the terminal's edge.
const std::string first_prompt{wis_prompt};
const std::string answer_prompt = "Input q to exit or a to start again: ";

PtyOptions program(int rows, int columns) {
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    options.rows = rows;
    options.columns = columns;
    return options;
}

// Cursor positions (CUP) in the output that lie outside a rows x columns
// terminal; the program writes no other absolute move.
std::string moves_outside(const std::string& output, int rows, int columns) {
    std::string outside;
    for (size_t at = output.find("\x1b["); at != std::string::npos;
         at = output.find("\x1b[", at + 2)) {
        // Parameters start behind the two bytes of ESC [, and the scan takes digits and semicolons
        // only. ESC [?25h therefore stops at the question mark and is passed over below.
        size_t end = at + 2;
        while (end < output.size() &&
               ((output[end] >= '0' && output[end] <= '9') || output[end] == ';')) {
            ++end;
        }
        if (end >= output.size() || output[end] != 'H') continue;
        std::string parameters = output.substr(at + 2, end - at - 2);
        // A move without parameters goes to 1;1, and one with a row only goes to column 1.
        int row = 1;
        int column = 1;
        if (!parameters.empty()) {
            row = std::stoi(parameters);
            size_t semicolon = parameters.find(';');
            if (semicolon != std::string::npos)
                column = std::stoi(parameters.substr(semicolon + 1));
        }
        // Positions count from 1, so the last row and column are still inside: at 24 x 80, 24;80
        // passes and 25;1 is reported.
        if (row > rows || column > columns) outside += "\\e[" + parameters + "H ";
    }
    return outside;
}

TEST(HostileTerminal, OddSizesShowWhatFitsAndRunThrough) {
    // Columns come first here, while program() takes rows first; the call below swaps them.
    struct Size {
        int columns;
        int rows;
    };
    const Size sizes[] = {{1, 1}, {39, 10}, {80, 24}, {300, 100}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        PtyTerminal t;
        ASSERT_TRUE(pty_start(t, program(size.rows, size.columns))) << t.error;
        // The prompt on the top row where it fits; else the view follows the
        // cursor, which stands on a blank.
        std::string shown = first_prompt.size() < static_cast<size_t>(size.columns)
                                ? first_prompt.substr(0, first_prompt.size() - 1)
                                : "";
        // The cursor shown: the program waits for a key.
        PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                       return pty_row(x, 1) == shown &&
                              x.output.find("\x1b[?25h") != std::string::npos;
                   }));
        pty_type(t, "25\r");
        if (size.rows > 1) {
            PTY_ASSERT(t, pty_wait_text(t, "Input your int:"));
        }
        pty_type(t, "0\r");
        // The question is 37 characters long with its last blank, so of these sizes only 1x1
        // cannot show it in one row.
        if (size.columns >= 37) {
            PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
            PTY_EXPECT(t, t.cursor_visible);
        }
        // The first rows are compared only from 24 rows up; at 39x10 this check is left out.
        if (size.rows >= 24) {
            PTY_EXPECT_EQ(t, pty_row(t, 1), first_prompt + "25");
            PTY_EXPECT_EQ(t, pty_row(t, 2), "Input your int: 0");
        }
        pty_type(t, "q\r");
        PTY_ASSERT(t, pty_wait_exit(t));
        PTY_EXPECT_EQ(t, describe_exit(t), "exited with code 0");
        PTY_EXPECT_EQ(t, moves_outside(t.output, size.rows, size.columns), "");
        PTY_EXPECT(t, t.scrolled_off.empty());
        EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "");
        PTY_EXPECT(t, t.cursor_visible);
    }
}

TEST(HostileTerminal, ResizesDuringAnEntryKeepItAndRepaint) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t, program(25, 80)));
    // No Enter yet: the entry must still be open when the sizes change.
    pty_type(t, "12");
    PTY_ASSERT(t, pty_wait_row(t, 1, first_prompt + "12"));
    struct Size {
        int rows;
        int columns;
    };
    // Larger, then smaller, then back to the starting size.
    for (const Size size : {Size{30, 100}, Size{20, 60}, Size{25, 80}}) {
        pty_resize(t, size.rows, size.columns);
        // Whatever the emulator kept from the old size must be drawn over.
        PTY_ASSERT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                       std::vector<std::string> rows = pty_rows(x);
                       // The 16 characters of the prompt and the two typed put the cursor in
                       // column 19.
                       return rows[0] == first_prompt + "12" &&
                              std::all_of(rows.begin() + 1, rows.end(),
                                          [](const std::string& row) { return row.empty(); }) &&
                              pty_cursor(x) == CursorPos{1, 19} && x.cursor_visible;
                   }));
    }
    // Typed behind the 12, this must give 123, which shows that the program kept the entry itself
    // and not just its picture.
    pty_type(t, "3\r");
    PTY_ASSERT(t, pty_wait_row(t, 2, "Input your int: "));
    PTY_ASSERT(t, pty_settle(t));
    std::vector<std::string> rows = pty_rows(t);
    PTY_EXPECT_EQ(t, rows[0], first_prompt + "123");
    PTY_EXPECT_EQ(t, rows[1], "Input your int:");
    PTY_EXPECT(t, std::all_of(rows.begin() + 2, rows.end(),
                              [](const std::string& row) { return row.empty(); }));
    pty_type(t, "0\r");
    PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
    // 123 and 0 give a total of 34.
    PTY_EXPECT(t, pty_find(t, "You will get  34 ac divided to").row != 0);
    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_EXPECT_EQ(t, describe_exit(t), "exited with code 0");
    // The output spans all the sizes, so the limit is the largest of them.
    PTY_EXPECT_EQ(t, moves_outside(t.output, 30, 100), "");
}

}  // namespace
}  // namespace vorline::e2e
