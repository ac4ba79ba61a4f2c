// Editing keys and the line they leave.
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_entry_fixture.h"

namespace vorline {
namespace {

using namespace keys;

// The cursor counts from 0, so 3 means screen column entry_column + 3, which is 6. Bells are the
// refused keys of that case alone.
struct EditCase {
    const char* name;
    std::vector<Step> steps;
    std::string line;
    int cursor;  // entry position at Enter
    int bells;
};

TEST_F(LineEntryTest, EditingKeysGiveTheLine) {
    // Control codes inside the typed text act as the keys they stand for, so "\x12" switches
    // insert mode and "\x1d" moves left. Tab goes to the next multiple of 8: from 3 it writes 5
    // blanks, and from 1 in abcdefghij it overwrites 7 characters and leaves ij.
    const EditCase cases[] = {
        {"overwrite inside", {"12345", home, right, right, "x"}, "12x45", 3, 0},
        {"overwrite at the end appends", {"12345", "x"}, "12345x", 6, 0},
        {"insert inside", {"12345", home, right, right, ins, "x"}, "12x345", 3, 0},
        {"Ctrl-R inserts as Ins does", {"12345", home, "\x12", "x"}, "x12345", 1, 0},
        {"Ins then Left is overwrite again",
         {"12345", home, right, right, ins, left, "x"},
         "1x345",
         2,
         0},
        {"Backspace at 0 takes the first character", {"abc", home, backspace}, "bc", 0, 0},
        {"Backspace inside", {"abc", left, backspace}, "ac", 1, 0},
        {"Backspace on an empty entry", {backspace}, "", 0, 0},
        {"Backspace keeps insert mode", {"abc", left, ins, backspace, "x"}, "axc", 2, 0},
        {"Del under the cursor", {"12345", home, del}, "2345", 0, 0},
        {"Del at the end", {"12", del}, "12", 2, 0},
        {"Right at the end adds a blank", {"ab", right}, "ab ", 3, 0},
        {"Ctrl-Backslash is Right", {"ab", home, "\x1c", "x"}, "ax", 2, 0},
        {"Ctrl-Right bracket is Left", {"ab", "\x1d", "x"}, "ax", 2, 0},
        {"Tab at 0", {tab}, std::string(8, ' '), 8, 0},
        {"Tab at 3", {"abc", tab}, "abc" + std::string(5, ' '), 8, 0},
        {"Tab at 8", {"abcdefgh", tab}, "abcdefgh" + std::string(8, ' '), 16, 0},
        {"Tab overwrites", {"abcdefghij", home, right, tab}, "a       ij", 8, 0},
        {"Tab inserts", {"ab", home, ins, tab}, "        ab", 8, 0},
        {"Esc wipes the entry", {"12345", esc}, "", 0, 0},
        {"Ctrl-U wipes the entry", {"12345", left, "\x15", "9"}, "9", 1, 0},
        {"Ctrl-End", {"12345", home, right, right, ctrl_end}, "12", 2, 0},
        {"Ctrl-E", {"12345", left, left, "\x05"}, "123", 3, 0},
        {"Home", {"12345", home}, "12345", 0, 0},
        {"Ctrl-K is Home, Ctrl-N is End", {"123", "\x0b", "\x0e", "4"}, "1234", 4, 0},
        {"End", {"12345", home, right, end}, "12345", 5, 0},
        {"Ctrl-J does nothing", {"1\n2"}, "12", 2, 0},
        {"Ctrl-Right over a word", {"ab  cd", home, ctrl_right}, "ab  cd", 4, 0},
        {"Ctrl-Right twice reaches the end",
         {"ab  cd", home, ctrl_right, ctrl_right},
         "ab  cd",
         6,
         0},
        {"Ctrl-Left from the end", {"ab  cd", ctrl_left}, "ab  cd", 4, 0},
        {"Ctrl-Left twice", {"ab  cd", ctrl_left, ctrl_left}, "ab  cd", 0, 0},
        {"Ctrl-B and Ctrl-F", {"ab  cd", "\x02\x02\x06"}, "ab  cd", 4, 0},
        {"Ctrl-A, Ctrl-Z and Ctrl-Backspace are entered", {"\x01\x1a\x7f"}, "\x01\x1a\x7f", 3, 0},
        {"FDh is ignored", {"1", PcKey{0xFD, 0}, "2"}, "12", 2, 0},
        {"grey Left of the enhanced keyboard", {"12", PcKey{0xE0, 0x4B}, "x"}, "1x", 2, 0},
        {"E0h without a scan code is a character", {PcKey{0xE0, 0}}, "\xE0", 1, 0},
        {"F1 and F12 do nothing", {"1", f1, f12, "2"}, "12", 2, 0},
        {"an unknown scan code does nothing", {"1", PcKey{0, 0x01}, "2"}, "12", 2, 0},
        {"Up and Down are refused", {"1", up, down, "2"}, "12", 2, 2},
        {"Alt-A, PgUp and Shift-F1 are refused", {"1", alt_a, page_up, shift_f1}, "1", 1, 3},
        {"Ctrl-G, Ctrl-L and Ctrl-Caret are refused", {"\x07\x0c\x1e"}, "", 0, 3},
        {"a refused key places the group first", {"ab", up, left, "x"}, "ax", 2, 1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start for each case puts the prompt back on row 1 and the bell count at 0;
        // without it the cursor and bell checks would depend on the cases before.
        start();
        EXPECT_EQ(type(c.steps), c.line);
        EXPECT_EQ(io.cursor_row, 1);
        EXPECT_EQ(io.cursor_column, entry_column + c.cursor);
        EXPECT_EQ(testing_host_bells(), c.bells);
    }
}

// For a host that shows the entry in a field of its own.
TEST_F(LineEntryTest, TheTypedLineIsOfferedAtEachWaitAndClosedAtItsEnd) {
    // The host is given the whole line, not just the part before the cursor, and a cursor counted
    // from 0: 5 characters less two Lefts is 3.
    type_and_wait({"12345", left, left});
    EXPECT_TRUE(testing_host_typed_line().open);
    EXPECT_EQ(testing_host_typed_line().text, "12345");
    EXPECT_EQ(testing_host_typed_line().cursor, 3);

    start();
    type({"12"});
    EXPECT_FALSE(testing_host_typed_line().open) << "Enter";

    // A break leaves the entry by an exception instead of returning a line, so the closing has to
    // happen on that way out too.
    start();
    type_until_end({"12", ctrl_break});
    EXPECT_FALSE(testing_host_typed_line().open) << "a break";
}

TEST_F(LineEntryTest, LineHoldsAtMost255Characters) {
    // The first character differs from the rest, so a line that lost or shifted its start would
    // not compare equal.
    std::string full(255, '7');
    full[0] = '1';
    // F1 places what is typed ahead, so the last character comes alone.
    EXPECT_EQ(type({full, f1, "x"}), full);
    EXPECT_EQ(testing_host_bells(), 1);

    start();
    // From 254 the next tab stop is 256, which needs two blanks where only one fits. The Tab is
    // refused as a whole: no blank is added and the bell sounds once.
    EXPECT_EQ(type({std::string(254, '5'), f1, tab}), std::string(254, '5'));
    EXPECT_EQ(testing_host_bells(), 1);

    start();
    EXPECT_EQ(type({std::string(250, '5'), f1, home, ins, tab}), std::string(250, '5'))
        << "inserting 8 blanks would pass 255";
    EXPECT_EQ(testing_host_bells(), 1);

    start();
    // The 8 blanks replace the first 8 characters and 247 remain, so the length is still 255 and
    // no bell is due.
    std::string overwritten = std::string(8, ' ') + std::string(247, '5');
    EXPECT_EQ(type({std::string(255, '5'), f1, home, tab}), overwritten)
        << "overwriting inside a full line does not lengthen it";
    EXPECT_EQ(testing_host_bells(), 0);

    start();
    // Right at the end of a line appends a blank, so at 255 characters it is refused like any
    // other character.
    EXPECT_EQ(type({std::string(255, '5'), f1, right}), std::string(255, '5'));
    EXPECT_EQ(testing_host_bells(), 1) << "Right at the end of a full line";
}

TEST_F(LineEntryTest, TypeAheadIsPlacedInGroupsOf16) {
    // 256 characters typed ahead: the sixteenth group would pass 255 and goes
    // as a whole.
    std::string typed(256, 'a');
    // Each group of 16 gets a letter of its own, a to p, so the result shows which group is
    // missing. Fifteen groups make 240 characters; the last would make 256, and even the 15 of it
    // that would fit are dropped, with a single bell.
    for (int i = 0; i < 256; ++i) typed[i] = static_cast<char>('a' + i / 16);
    EXPECT_EQ(type({typed}), typed.substr(0, 240));
    EXPECT_EQ(testing_host_bells(), 1);
}

TEST_F(LineEntryTest, InsertModeIsOffAtEveryNewEntry) {
    EXPECT_EQ(type({ins, "x"}), "x");
    // The second entry follows in the same program, without start(), because a restart would hide
    // an insert mode carried over. If it were still on, the result would be x12345.
    put_text(prompt);
    EXPECT_EQ(type({"12345", home, "x"}), "x2345");
}

TEST_F(LineEntryTest, EnteredByte255IsKeptOnce) {
    EXPECT_EQ(type({"\xff", "1"}),
              "\xff"
              "1");
    // On the screen 255 is sent as a pair in entry mode. The 1 in the very next cell shows that
    // the pair took one column, and the returned line holds the byte once as well.
    EXPECT_EQ(cell(1, entry_column), 0xFF);
    EXPECT_EQ(cell(1, entry_column + 1), '1');
}

}  // namespace
}  // namespace vorline
