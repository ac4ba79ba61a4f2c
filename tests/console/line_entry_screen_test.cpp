// What line entry shows: the redraw on the screen, the cursor, the key row,
// breaks, and the stream when standard output is redirected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/messages.h"
#include "line_entry_fixture.h"

namespace vorline {
namespace {

using namespace keys;

// No Enter is pushed, so the entry is still open when the checks run: they see the screen as it
// stands while a key is awaited.
TEST_F(LineEntryTest, EscWipesTheEntryAndTheCursorReturns) {
    type_and_wait({"12345", esc});
    EXPECT_EQ(testing_host_row(1).substr(0, 8), "?       ");
    EXPECT_EQ(io.cursor_column, entry_column);
    EXPECT_EQ(hardware_column(), entry_column);
}

TEST_F(LineEntryTest, RemovalsRedrawTheRestOfTheLine) {
    // Traced: Home and Del leave 2345, Right and Backspace take the 2 and leave 345 with the
    // cursor at 0. End and two Lefts put it at 1, and Ctrl-End cuts from there, leaving 3. The
    // five blanks expected behind it prove that each shorter line also wiped the cells it gave up.
    type_and_wait({"12345", home, del, right, backspace, end, left, left, ctrl_end});
    EXPECT_EQ(testing_host_row(1).substr(0, 8), "? 3     ");
    EXPECT_EQ(io.cursor_column, entry_column + 1);
}

TEST_F(LineEntryTest, ControlCharactersShowAsGlyphs) {
    // The comparison with the returned line shows that 1Ah is kept as a character and does not end
    // the input. The cells are then read straight from screen memory, where each code takes one
    // cell.
    EXPECT_EQ(type({"\x01\x7f\x1a"}), "\x01\x7f\x1a");
    EXPECT_EQ(cell(1, entry_column), 0x01);
    EXPECT_EQ(cell(1, entry_column + 1), 0x7F);
    EXPECT_EQ(cell(1, entry_column + 2), 0x1A);
}

// Row and column are 1-based and hold for the console's own cursor as well as the hardware cursor;
// both are compared while the entry waits.
struct WrapCase {
    const char* name;
    std::vector<Step> steps;
    int row;
    int column;
};

TEST_F(LineEntryTest, LongEntriesWrapAndTheCursorFollowsAtOnce) {
    // 80 columns less the two of the prompt leave 78 characters, so the 78th stands in column 80
    // of row 1.
    const int rest_of_row = 80 - static_cast<int>(prompt.size());
    // Filling the row exactly must already put the cursor at 2,1, without waiting for a 79th
    // character. With 79 characters it waits at 2,2; the first Left gives 2,1 and the second has
    // to cross back to 1,80.
    const WrapCase cases[] = {
        {"row filled", {std::string(rest_of_row, 'a')}, 2, 1},
        {"Left from the start of the second row", {std::string(rest_of_row, 'a'), left}, 1, 80},
        {"back over the row end", {std::string(rest_of_row + 1, 'a'), left, left}, 1, 80},
        {"Home from the second row", {std::string(rest_of_row + 5, 'a'), home}, 1, entry_column},
        {"Right onto the second row", {std::string(rest_of_row, 'a'), left, right}, 2, 1},
        {"Esc from the second row", {std::string(rest_of_row + 5, 'a'), esc}, 1, entry_column},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        type_and_wait(c.steps);
        EXPECT_EQ(io.cursor_row, c.row);
        EXPECT_EQ(io.cursor_column, c.column);
        EXPECT_EQ(hardware_row(), c.row);
        EXPECT_EQ(hardware_column(), c.column);
    }
    // This reads the screen the last case left behind, so the Esc case has to stay last in the
    // table.
    EXPECT_EQ(testing_host_row(2).substr(0, 5), "     ") << "Esc wiped the second row";
}

TEST_F(LineEntryTest, EntryBehindAFullRowStartsOnTheNextRow) {
    // 78 dashes behind the prompt fill row 1. The console cursor then stands in column 81, a line
    // break still to be made, and starting the entry has to make it before anything is typed.
    put_text(std::string(80 - prompt.size(), '-'));
    ASSERT_EQ(io.cursor_column, 81);
    type_and_wait({});
    EXPECT_EQ(io.cursor_row, 2);
    EXPECT_EQ(io.cursor_column, 1);
    EXPECT_EQ(hardware_row(), 2);
}

TEST_F(LineEntryTest, CursorShapeShowsTheModeWhileWaiting) {
    struct ShapeCase {
        std::vector<Step> steps;
        CursorShape shape;
    };
    // The block stands for insert mode. A second Ins or a Left turns the mode off again, while a
    // Tab, sent here as the typed code 9, leaves it on.
    const ShapeCase cases[] = {
        {{}, CursorShape::underline},         {{"12", ins}, CursorShape::block},
        {{ins, ins}, CursorShape::underline}, {{ins, left}, CursorShape::underline},
        {{ins, "\x09"}, CursorShape::block},
    };
    for (const ShapeCase& c : cases) {
        start();
        type_and_wait(c.steps);
        EXPECT_EQ(text_screen.cursor_shape, c.shape);
        EXPECT_EQ(hardware_row(), io.cursor_row);
        EXPECT_EQ(hardware_column(), io.cursor_column);
    }
    start();
    type({ins, "12"});
    EXPECT_EQ(text_screen.cursor_shape, CursorShape::hidden) << "hidden after Enter";
}

TEST_F(LineEntryTest, CtrlTShowsAndHidesTheKeyRow) {
    type_and_wait({"12", ctrl_t});
    EXPECT_TRUE(io.key_display);
    // Drawing the key row works on row 25, so the cursor has to be brought back to the entry
    // afterwards; the two typed characters put it at entry_column + 2.
    EXPECT_EQ(testing_host_row(25).substr(0, 18), "1       2       3 ");
    EXPECT_EQ(io.cursor_row, 1);
    EXPECT_EQ(io.cursor_column, entry_column + 2);
    EXPECT_EQ(hardware_row(), 1) << "the cursor waits at the entry again";

    start();
    // With the display known to be off, the first Ctrl-T draws the row and the second must blank
    // all 80 columns. The characters typed before and after are joined as if nothing had happened
    // between them.
    io.key_display = false;
    EXPECT_EQ(type({"1", ctrl_t, ctrl_t, "2"}), "12");
    EXPECT_FALSE(io.key_display);
    EXPECT_EQ(testing_host_row(25), std::string(80, ' '));
}

TEST_F(LineEntryTest, BreakShowsBehindTheEndOfTheEntry) {
    struct BreakCase {
        const char* name;
        std::vector<Step> steps;
        std::string row;
    };
    // The cursor is inside the entry in three of the cases, yet the message must not overwrite the
    // characters behind it. In the last case 255 is a code that entry mode takes in pairs, and the
    // redraw must still give one cell.
    const BreakCase cases[] = {
        {"Ctrl-C inside 1234", {"1234", left, left, ctrl_c}, "? 1234*Break*"},
        {"Ctrl-Break inside 1234", {"1234", home, ctrl_break}, "? 1234*Break*"},
        {"Ctrl-C with type-ahead", {"12", ctrl_c}, "? 12*Break*"},
        {"a 255 still shows once",
         {"\xff"
          "1",
          home, ctrl_c},
         "? \xff"
         "1*Break*"},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        type_until_end(c.steps);
        EXPECT_EQ(testing_host_row(1).substr(0, c.row.size()), c.row);
        EXPECT_EQ(frame.exit_reason, break_message);
        // The entry is left by an exception here. Both flags steer where later characters go and
        // how they look, so they must be off again by the time the program ends.
        EXPECT_FALSE(io.entry_display_mode);
        EXPECT_FALSE(io.entry_typing_echo);
    }
}

TEST_F(LineEntryTest, RedirectedOutputGetsTheEntryOnceAfterEnter) {
    start(false, true);
    // The entry goes from 13 to 1 to 12, Up only beeps, Tab adds blanks and Esc wipes it all
    // before the final 12. None of these steps may reach the stream except the beep.
    EXPECT_EQ(type({"13", backspace, "2", up, tab, esc, "12"}), "12");
    EXPECT_EQ(testing_host_stream(),
              "? \x07"
              "12")
        << "the beep of Up, then the entry";
    // The prompt went to the stream and not to the screen, so the echo starts in column 1 and ends
    // with the cursor in column 3.
    EXPECT_EQ(testing_host_row(1).substr(0, 3), "12 ") << "the echo is on the screen";
    EXPECT_EQ(io.cursor_column, 3);

    start(false, true);
    EXPECT_EQ(type({"\xff"}), "\xff");
    EXPECT_EQ(testing_host_stream(), "? \xff");
}

TEST_F(LineEntryTest, EnterBeforeTheEndWritesFromTheCursorFirst) {
    // Home then End, both with their redraws; the screen cursor stays put.
    start(false, true);
    EXPECT_EQ(type({"1234", left, left}), "1234");
    // Two Lefts leave the cursor at position 2 of 1234. The rest from there, 34, is written first
    // and the whole line after it, which gives 34 and then 1234 behind the prompt.
    EXPECT_EQ(testing_host_stream(), "? 341234");
    EXPECT_EQ(io.cursor_column, 3);

    start();
    EXPECT_EQ(type({"1234", left, left}), "1234");
    EXPECT_EQ(testing_host_row(1).substr(0, 7), "? 1234 ");
    EXPECT_EQ(io.cursor_column, entry_column + 2);
}

}  // namespace
}  // namespace vorline
