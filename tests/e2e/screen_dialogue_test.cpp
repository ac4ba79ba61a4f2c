// The dialogue as a user sees it on the terminal: prompts, result rows,
// rejected entries and the answer loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_screens.h"
#include "first_prompt_fixture.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

::testing::AssertionResult start_vorline(PtyTerminal& t, int rows = 25, int columns = 80) {
    // Only the window size is changed here; the other options keep their defaults. The result is
    // passed on, so a test can assert that the first prompt came up before it types anything.
    PtyOptions options;
    options.rows = rows;
    options.columns = columns;
    return pty_start_at_first_prompt(t, options);
}

TEST(ScreenDialogue, ExampleScreenRowByRowThenAClearsIt) {
    PtyTerminal t;
    ASSERT_TRUE(start_vorline(t));
    PTY_EXPECT(t, t.cursor_shape == CursorShape::underline && !t.cursor_blink);

    // Each entry is typed only after the prompt for it has shown on its expected row, so a prompt
    // in the wrong place fails at that step and not later in the screen comparison.
    pty_type(t, "25\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "0\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    // The answer x is neither q nor a, so the same prompt comes again on the next row, 15, with no
    // message between.
    pty_type(t, "x\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 15, answer_prompt));
    PTY_ASSERT(t, pty_settle(t));

    pty_expect_screen(t, results_of_25_and_0);
    // The number's trailing blank is a plain blank cell, like the rest of the row.
    for (auto [row, column] : {std::pair{6, 16}, {8, 13}, {10, 11}}) {
        // Each column is the one just behind the last digit: "Protection =  4" takes 15 columns,
        // so its blank is in column 16. The text of a row cannot show colours or reverse video,
        // hence the look at the cell itself.
        Cell after = pty_cell(t, row, column);
        PTY_EXPECT_EQ(t, after.glyph, " ") << "row " << row << " column " << column;
        PTY_EXPECT(t, after.fg.is_default && after.bg.is_default && !after.reverse);
    }
    // The answer prompt is 37 characters long, so an empty answer starts in column 38.
    PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{15, 38}));
    PTY_EXPECT(t, t.cursor_visible);
    PTY_EXPECT(t, t.cursor_shape == CursorShape::underline && !t.cursor_blink);

    pty_type(t, "a\r");
    // Row 2 held the int entry, so its emptying shows that the clear has happened. Row 1 begins
    // with the wis prompt both before and after and would tell less.
    PTY_ASSERT(t, pty_wait_until(t, [](PtyTerminal& x) { return pty_row(x, 2).empty(); }));
    PTY_ASSERT(t, pty_wait_prompt(t, 1, wis_prompt));
    PTY_ASSERT(t, pty_settle(t));
    pty_expect_screen(t, {std::string(wis_prompt)});
    PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{1, 17}));
    PTY_EXPECT(t, pty_running(t));
}

TEST(ScreenDialogue, AnswerQLeavesTheResultsAndAVisibleCursor) {
    PtyTerminal t;
    ASSERT_TRUE(start_vorline(t));
    // The two ends of the signed 16-bit range are both accepted as entries.
    pty_type(t, "-32768\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "32767\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT(t, t.exit_status->exited);
    PTY_EXPECT_EQ(t, t.exit_status->code, 0);

    pty_expect_screen(t, results_of_the_extremes);
    // The shell goes on below the answer, with its own cursor back.
    PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{15, 1}));
    PTY_EXPECT(t, t.cursor_visible);
    // During the dialogue the cursor is a steady underline, so this holds only if the shape and
    // the blinking were changed back on the way out.
    PTY_EXPECT(t, t.cursor_shape == CursorShape::block && t.cursor_blink);
}

TEST(ScreenDialogue, KeyLabelsStayThroughTheClearAndGoAtTheEnd) {
    PtyTerminal t;
    ASSERT_TRUE(start_vorline(t));
    std::string labels;
    // Ten labels of 8 columns fill all 80 columns, so the row is compared below with its trailing
    // blanks kept.
    for (int key = 1; key <= 10; ++key) labels += padded(std::to_string(key), 8);
    pty_ctrl(t, 't');
    PTY_ASSERT(t,
               pty_wait_until(t, [&](PtyTerminal& x) { return pty_row(x, 25, false) == labels; }));
    pty_type(t, "25\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "0\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    pty_type(t, "a\r");
    PTY_ASSERT(t, pty_wait_until(t, [](PtyTerminal& x) { return pty_row(x, 2).empty(); }));
    PTY_ASSERT(t, pty_wait_prompt(t, 1, wis_prompt));
    PTY_ASSERT(t, pty_settle(t));
    // Rows 1 to 24 are blank but for the prompt, and the labels pushed behind them become row 25,
    // which the clear must leave alone.
    std::vector<std::string> cleared(24, "");
    cleared[0] = wis_prompt;
    cleared.push_back(labels);
    pty_expect_screen(t, cleared);

    pty_type(t, "1\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
    pty_type(t, "2\r");
    PTY_ASSERT(t, pty_wait_prompt(t, 14, answer_prompt));
    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    // Leaving with q empties the label row but keeps the results and the answer above it.
    PTY_EXPECT_EQ(t, pty_row(t, 25), "");
    PTY_EXPECT_EQ(t, pty_row(t, 4), "You will get  18 ac divided to");
    PTY_EXPECT_EQ(t, pty_row(t, 14), std::string(answer_prompt) + "q");
}

TEST(ScreenDialogue, ResultRowsOnFortyColumns) {
    struct Case {
        std::string wis, in;
        std::vector<std::string> rows;  // from row 3 on
    };
    // An item that does not fit in 40 columns moves to the next row whole. With 12 the last
    // sentence reaches column 39, so only "strength" moves; with 3833 the number would end in
    // column 41, so it moves too, with its leading blank.
    const Case cases[] = {
        {"25",
         "0",
         {"", "You will get  22 ac divided to", "", "Protection =  4 ", "", "Barrier =  6 ", "",
          "stone = 12 ", "", "Also Earthen stength will give you  12 ", "strength", ""}},
        {"32767",
         "32767",
         {"", "You will get  6798 ac divided to", "", "Protection =  986 ", "", "Barrier =  1971 ",
          "", "stone = 3841 ", "", "Also Earthen stength will give you ", " 3833 strength", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wis + ", " + c.in);
        PtyTerminal t;
        ASSERT_TRUE(start_vorline(t, 25, 40));
        pty_type(t, c.wis + "\r");
        PTY_ASSERT(t, pty_wait_prompt(t, 2, int_prompt));
        pty_type(t, c.in + "\r");
        // Either way the last sentence takes two rows, so the answer prompt is on row 15 and not
        // on 14 as on 80 columns.
        PTY_ASSERT(t, pty_wait_prompt(t, 15, answer_prompt));
        PTY_ASSERT(t, pty_settle(t));
        std::vector<std::string> rows = {std::string(wis_prompt) + c.wis,
                                         std::string(int_prompt) + c.in};
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        rows.emplace_back(answer_prompt);
        pty_expect_screen(t, rows);
    }
}

TEST(ScreenDialogue, RejectedEntryRowsThenTheSamePrompt) {
    struct Case {
        std::string entry;
        std::vector<std::string> message_rows;
    };
    const Case cases[] = {
        {"abc", {"", "Redo from start"}},
        {"99999", {"", "Overflow", "Redo from start"}},
        {"1.5%", {"", "Type mismatch", "Redo from start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        PtyTerminal t;
        ASSERT_TRUE(start_vorline(t));
        pty_type(t, c.entry + "\r");
        // Row 1 holds the entry and the messages start on row 2, so two message rows put the new
        // prompt on row 4 and three put it on row 5.
        int prompt_row = static_cast<int>(c.message_rows.size()) + 2;
        PTY_ASSERT(t, pty_wait_prompt(t, prompt_row, wis_prompt));
        PTY_ASSERT(t, pty_settle(t));
        std::vector<std::string> rows = {std::string(wis_prompt) + c.entry};
        rows.insert(rows.end(), c.message_rows.begin(), c.message_rows.end());
        rows.emplace_back(wis_prompt);
        pty_expect_screen(t, rows);

        // A valid number then goes on to the next question on the next row.
        pty_type(t, "7\r");
        PTY_ASSERT(t, pty_wait_prompt(t, prompt_row + 1, int_prompt));
        PTY_EXPECT_EQ(t, pty_row(t, prompt_row), std::string(wis_prompt) + "7");
    }
}

}  // namespace
}  // namespace vorline::e2e
