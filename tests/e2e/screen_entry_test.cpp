// Typing and editing an entry with the keys a terminal sends, as the screen
// shows it before Enter.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "expected_screens.h"
#include "first_prompt_fixture.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {
constexpr int entry_column = 17;  // first column behind the prompt

// Row 25 with the labels of the ten function keys, each 8 columns wide.
std::string key_labels() {
    std::string labels;
    // Ten labels of 8 columns make exactly the 80 columns of the row.
    for (int key = 1; key <= 10; ++key) labels += padded(std::to_string(key), 8);
    return labels;
}

void send(PtyTerminal& t, const std::vector<Step>& steps) {
    for (const auto& step : steps) {
        // A step holds either text, which is sent as the bytes it is, or a key, which pty_press
        // turns into what the terminal sends for it.
        if (const auto* text = std::get_if<std::string>(&step)) {
            pty_type(t, *text);
        } else {
            pty_press(t, std::get<Key>(step));
        }
    }
}

// Waits for row 1 and the cursor to show the entry, then lets the program go
// quiet and looks again, so a state passed on the way does not count.
void expect_entry(PtyTerminal& t, std::string_view entry, int cursor_column) {
    // The row is padded to the full width and read back untrimmed, so characters left over behind
    // a shortened entry make the comparison fail.
    std::string row = padded(std::string(wis_prompt) + std::string(entry), t.columns);
    auto shown = [&](PtyTerminal& x) {
        return pty_row(x, 1, false) == row && pty_cursor(x) == CursorPos{1, cursor_column} &&
               x.cursor_visible;
    };
    // The result is not checked on purpose: if the wait runs out, the expectations below fail and
    // show the actual row and cursor.
    pty_wait_until(t, shown);
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 1, false), row);
    PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{1, cursor_column}));
    PTY_EXPECT(t, t.cursor_visible);
}

TEST(ScreenEntry, EditingKeysChangeTheRowAndTheCursor) {
    for (const EditingCase& c : editing_cases()) {
        SCOPED_TRACE(c.name);
        PtyTerminal t;
        ASSERT_TRUE(pty_start_at_first_prompt(t));
        send(t, c.steps);
        // Positions count from 0, so the start of the entry is column 17.
        expect_entry(t, c.entry, entry_column + c.position);
    }
}

// Text and a sequence that makes no key in one write: the text shows at once,
// not only when another key comes.
TEST(ScreenEntry, TextAroundDroppedSequencesShowsAtOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string entry;
    } cases[] = {
        {"unknown key after the text", "ab\x1b[99~", "ab"},
        {"paste markers around the text", "\x1b[200~ab\x1b[201~", "ab"},
        {"focus report after the text", "ab\x1b[I", "ab"},
        {"focus reports between", "ab\x1b[I\x1b[Ocd", "abcd"},
        {"Ctrl-Up, an ignored key", "ab\x1b[1;5A", "ab"},
    };
    // The entries are plain ASCII, so their size is also their width: after "ab" the cursor must
    // stand in column 19, with nothing of the dropped sequence counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyTerminal t;
        ASSERT_TRUE(pty_start_at_first_prompt(t));
        pty_type(t, c.bytes);
        expect_entry(t, c.entry, entry_column + static_cast<int>(c.entry.size()));
    }
}

TEST(ScreenEntry, InsFlipsTheCursorBetweenUnderlineAndBlock) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    PTY_EXPECT(t, t.cursor_shape == CursorShape::underline && !t.cursor_blink);
    pty_press(t, Key::insert);
    PTY_EXPECT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return x.cursor_shape == CursorShape::block && x.cursor_visible;
               }));
    // The wait above looks at shape and visibility only, so the blinking is checked separately:
    // the block must be as steady as the underline.
    PTY_EXPECT(t, !t.cursor_blink);
    pty_press(t, Key::insert);
    PTY_EXPECT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return x.cursor_shape == CursorShape::underline && x.cursor_visible;
               }));
    PTY_EXPECT(t, !t.cursor_blink);

    // Each entry starts in overwrite mode again.
    pty_press(t, Key::insert);
    PTY_ASSERT(
        t, pty_wait_until(t, [](PtyTerminal& x) { return x.cursor_shape == CursorShape::block; }));
    // Enter is pressed while the block cursor is on, so the underline at the next prompt can only
    // come from the new entry resetting the mode.
    pty_type(t, "1\r");
    PTY_ASSERT(t, pty_wait_row(t, 2, "Input your int: "));
    PTY_ASSERT(t, pty_wait_cursor(t, 2, 17));
    PTY_EXPECT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return x.cursor_shape == CursorShape::underline && x.cursor_visible;
               }));
}

TEST(ScreenEntry, RefusedKeysRingTheBellAndFunctionKeysDoNot) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    // F1 puts nothing in the entry. The z typed behind it shows that F1 has been handled by the
    // time the bells are counted; without it, a count of 0 could just mean that the key was not
    // read yet.
    pty_press(t, Key::f1);
    pty_type(t, "z");
    expect_entry(t, "z", 18);
    PTY_EXPECT_EQ(t, t.bells, 0);

    struct Case {
        const char* name;
        Step step;
    };
    const Case refused[] = {
        {"Up", Key::up}, {"Down", Key::down}, {"PgUp", Key::page_up}, {"Alt-A", "\033a"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The bell count runs on through the whole test, so each key is measured against the count
        // just before it.
        int before = t.bells;
        send(t, {c.step});
        PTY_EXPECT(t, pty_wait_until(t, [&](PtyTerminal& x) { return x.bells == before + 1; }));
        expect_entry(t, "z", 18);
        // The count is read again after expect_entry has let the program go quiet, so a second,
        // late ring fails too.
        PTY_EXPECT_EQ(t, t.bells, before + 1);
    }
}

TEST(ScreenEntry, ALongEntryWrapsWithTheCursorOnTheNextRowAtOnce) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    // The prompt takes 16 of the 80 columns, so 64 digits fill the row to its last column.
    const std::string first_row(80 - wis_prompt.size(), '7');
    pty_type(t, first_row);
    // With the row just full, the cursor must already be at the start of row 2 and not wait in
    // column 80 for the next character.
    PTY_EXPECT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                   return pty_row(x, 1) == std::string(wis_prompt) + first_row &&
                          pty_row(x, 2).empty() && pty_cursor(x) == CursorPos{2, 1} &&
                          x.cursor_visible;
               }));

    pty_type(t, "abc");
    PTY_EXPECT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return pty_row(x, 2) == "abc" && pty_cursor(x) == CursorPos{2, 4};
               }));
    // Three steps lead from column 4 to column 1 of row 2, and the fourth crosses back to column
    // 80 of row 1.
    pty_press(t, Key::left, 4);
    PTY_EXPECT(t, pty_wait_cursor(t, 1, 80));

    // The two rows are one entry: its line end and the message rows follow
    // below its end.
    pty_press(t, Key::end);
    pty_type(t, "\r");
    // The entry ends on row 2, so row 3 is blank, the messages are on rows 4 and 5, and the new
    // prompt is on row 6 with the cursor behind it.
    PTY_EXPECT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return pty_row(x, 4) == "Overflow" && pty_cursor(x) == CursorPos{6, 17};
               }));
    PTY_EXPECT_EQ(t, pty_row(t, 1), std::string(wis_prompt) + first_row);
    PTY_EXPECT_EQ(t, pty_row(t, 2), "abc");
    PTY_EXPECT_EQ(t, pty_row(t, 3), "");
    PTY_EXPECT_EQ(t, pty_row(t, 5), "Redo from start");
}

TEST(ScreenEntry, WrappingOnTheBottomRowScrollsTheWindowAndNotTheKeyRow) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    // Each rejected entry takes three rows: itself, a blank one and the message. Eight of them
    // would put the prompt on row 25, but the dialogue scrolls within rows 1 to 24, so everything
    // has moved up by one.
    for (int i = 0; i < 8; ++i) pty_type(t, "abc\r");  // the prompt ends up on row 24
    pty_ctrl(t, 't');
    // The entries above are typed ahead without waiting, so this one wait covers them all as well
    // as the labels.
    PTY_ASSERT(
        t, pty_wait_until(t, [](PtyTerminal& x) {
            return pty_row(x, 25, false) == key_labels() && pty_cursor(x) == CursorPos{24, 17};
        }));

    const std::string first_row(80 - wis_prompt.size(), '7');
    pty_type(t, first_row);
    // Filling row 24 moves the cursor past the window's last row, so the rows scroll up by one:
    // the entry goes to row 23 and its empty continuation is row 24.
    PTY_EXPECT(t, pty_wait_until(t, [&](PtyTerminal& x) {
                   return pty_row(x, 23) == std::string(wis_prompt) + first_row &&
                          pty_cursor(x) == CursorPos{24, 1};
               }));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 24), "");
    PTY_EXPECT_EQ(t, pty_row(t, 22), "Redo from start");
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Redo from start");  // the first prompt row scrolled away
    // The labels lie outside the scrolled rows and must stay where they are.
    PTY_EXPECT_EQ(t, pty_row(t, 25, false), key_labels());
}

TEST(ScreenEntry, CtrlTShowsTheKeyLabelsOnTheLastRowAndHidesThem) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    pty_type(t, "12");
    pty_ctrl(t, 't');
    // Drawing row 25 must not leave the cursor there: it returns behind the two digits, in column
    // 16 + 2 + 1 = 19.
    PTY_EXPECT(t, pty_wait_until(t, [](PtyTerminal& x) {
                   return pty_row(x, 25, false) == key_labels() &&
                          pty_cursor(x) == CursorPos{1, 19} && x.cursor_visible;
               }));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Input your wis: 12");

    // The same key takes the labels away again, and neither press may change the entry or its
    // cursor.
    pty_ctrl(t, 't');
    PTY_EXPECT(
        t, pty_wait_until(t, [](PtyTerminal& x) {
            return pty_row(x, 25).empty() && pty_cursor(x) == CursorPos{1, 19} && x.cursor_visible;
        }));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Input your wis: 12");
}

}  // namespace
}  // namespace vorline::e2e
