/*
 * Checks how the console treats the screen as a whole: scrolling inside the text window, clearing,
 * the key row below the window, and starting and ending. The window and lifecycle tests prepare
 * cells, cursor or io fields, run one operation, then read back rows, attributes and both cursors.
 * Console positions are 1-based, while screen_fill, screen_set_cursor and the recorded scrolls are
 * 0-based. The lifecycle tests depend on call order, because console_start takes over the cursor
 * and geometry it finds and console_end puts things back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"
#include "screen_fixture.h"

namespace vorline {
namespace {

class WindowTest : public ScreenTest {
  protected:
    // Rows 1 to 24 numbered, the key row marked.
    static void fill_rows() {
        // Differs from the 0x07 of blanked rows, so a test can tell a new blank row from one that
        // kept its old attribute.
        io.text_attribute = 0x1E;
        for (int row = 1; row <= 24; ++row) {
            set_cursor(static_cast<uint8_t>(row), 1);
            put_text("row " + std::to_string(row));
        }
        // Row index 24 is console row 25. Filling the cells directly leaves the console cursor and
        // the text attribute alone.
        screen_fill(24, 0, 24, 79, 'K', 0x70);
    }
};

// The scrolls the text screen tells whoever draws it, while one lives.
struct ScrollRecord {
    // 0-based and inclusive: the window of a 25 by 80 screen is {0, 0, 23, 79}.
    int top, left, bottom, right;
    friend bool operator==(const ScrollRecord&, const ScrollRecord&) = default;
};
// The constructor empties the list and installs the listener, the destructor installs an empty
// one. The list is static because the listener lambda captures nothing, so two living objects
// would share it.
struct ScrollsHeard {
    static inline std::vector<ScrollRecord> scrolls;
    ScrollsHeard() {
        scrolls.clear();
        set_screen_listener({.scrolled = [](int top, int left, int bottom, int right) {
            scrolls.push_back({top, left, bottom, right});
        }});
    }
    ~ScrollsHeard() { set_screen_listener({}); }
};

TEST_F(WindowTest, LineEndAtWindowBottomScrollsAndLeavesTheKeyRow) {
    fill_rows();
    ScrollsHeard heard;
    set_cursor(24, 10);
    new_line();
    EXPECT_EQ(testing_host_row(1), padded("row 2"));
    EXPECT_EQ(testing_host_row(23), padded("row 24"));
    EXPECT_EQ(testing_host_row(24), blank_row());
    // The row scrolled in has attribute 0x07, although io.text_attribute is still 0x1E.
    EXPECT_TRUE(row_in_attribute(24, 0x07));
    EXPECT_EQ(testing_host_row(25), std::string(80, 'K'));
    EXPECT_TRUE(row_in_attribute(25, 0x70));
    expect_console_cursor(24, 1);
    expect_hardware_cursor(24, 1);
    const std::vector<ScrollRecord> window_scroll = {{0, 0, 23, 79}};
    EXPECT_EQ(ScrollsHeard::scrolls, window_scroll);

    // Elsewhere in the window a line end only moves the cursor.
    set_cursor(10, 3);
    new_line();
    expect_console_cursor(11, 1);
    EXPECT_EQ(testing_host_row(11), padded("row 12"));
    // The list still holds the one earlier scroll, so the second line end caused none.
    EXPECT_EQ(ScrollsHeard::scrolls, window_scroll);
}

// 'a' takes column 80 of row 24 without scrolling. 'b' triggers the held break, which lifts that
// row to 23 with the 'a' at its end, and then lands in column 1 of the new row.
TEST_F(WindowTest, CharacterBehindAFullBottomLineScrolls) {
    fill_rows();
    set_cursor(24, 80);
    put_text("ab");
    EXPECT_EQ(testing_host_row(23), padded("row 24", 79) + "a");
    EXPECT_EQ(testing_host_row(24), padded("b"));
    EXPECT_EQ(testing_host_row(25), std::string(80, 'K'));
    expect_console_cursor(24, 2);
}

// Row 24 is the window's last, so it stays and asks for a scroll. Row 25, below the window, is led
// back to 24 and asks for one as well.
TEST_F(WindowTest, NextLinePosition) {
    struct Case {
        int row;
        int next_row;
        bool scroll;
    };
    for (const Case& c :
         {Case{1, 2, false}, Case{23, 24, false}, Case{24, 24, true}, Case{25, 24, true}}) {
        SCOPED_TRACE(c.row);
        LinePosition next = next_line_position(static_cast<uint8_t>(c.row));
        EXPECT_EQ(next.row, c.next_row);
        EXPECT_EQ(next.column, 1);
        EXPECT_EQ(next.scroll_needed, c.scroll);
    }
}

TEST_F(WindowTest, SingleRowWindowIsBlankedInsteadOfScrolled) {
    fill_rows();
    // Top and bottom of the window are now both row 24, so there is no row above to move the text
    // into; row 23 must keep its text.
    io.window_top = 24;
    set_cursor(24, 5);
    new_line();
    EXPECT_EQ(testing_host_row(23), padded("row 23"));
    EXPECT_EQ(testing_host_row(24), blank_row());
    EXPECT_EQ(testing_host_row(25), std::string(80, 'K'));
}

// With no labels to draw, the last row is cleared along with the window, at each of these sizes.
TEST_F(WindowTest, ClearScreenBlanksEverythingWithTheKeyRowOff) {
    struct Case {
        int rows;
        int columns;
    };
    for (const Case& c : {Case{25, 80}, Case{25, 40}, Case{50, 80}}) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
        start(geometry(c.rows, c.columns));
        fill_screen('#', 0x1F);
        set_cursor(12, 30);
        clear_screen(ClearSelector::text_window_and_key_row);
        for (int row = 1; row <= c.rows; ++row) {
            EXPECT_EQ(testing_host_row(row), blank_row(c.columns));
            EXPECT_TRUE(row_in_attribute(row, 0x07));
        }
        expect_console_cursor(1, 1);
        expect_hardware_cursor(1, 1);
        EXPECT_EQ(text_screen.cursor_shape, CursorShape::hidden);
        EXPECT_TRUE(io.screen_used);
    }
}

// Each label field is 8 columns wide, so 80 columns hold ten and 40 columns hold five. The label
// row also takes attribute 0x07, not the 0x1F filled in before.
TEST_F(WindowTest, ClearScreenDrawsTheKeyLabelsWhenOn) {
    struct Case {
        int columns;
        std::string labels;
    };
    const Case cases[] = {
        {80, "1       2       3       4       5       6       7       8       9       10      "},
        {40, "1       2       3       4       5       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        start(geometry(25, c.columns));
        fill_screen('#', 0x1F);
        io.key_display = true;
        clear_screen(ClearSelector::text_window_and_key_row);
        for (int row = 1; row <= 24; ++row) EXPECT_EQ(testing_host_row(row), blank_row(c.columns));
        EXPECT_EQ(testing_host_row(25), c.labels);
        EXPECT_TRUE(row_in_attribute(25, 0x07));
        expect_console_cursor(1, 1);
        expect_hardware_cursor(1, 1);
    }
}

// Drawing or blanking row 25 must not move the place where the program's next output goes.
TEST_F(WindowTest, KeyRowKeepsTheConsoleCursor) {
    set_cursor(5, 7);
    io.key_display = true;
    draw_key_row();
    EXPECT_EQ(testing_host_row(25).substr(0, 10), "1       2 ");
    expect_console_cursor(5, 7);
    expect_hardware_cursor(5, 7);

    io.key_display = false;
    draw_key_row();
    EXPECT_EQ(testing_host_row(25), blank_row());
    expect_console_cursor(5, 7);
}

// Selector 1 leaves both the rows and the cursor alone here, since the key display is off.
// Selector 2 clears the window and homes the cursor but keeps row 25.
TEST_F(WindowTest, ClearScreenSelectors) {
    struct Case {
        int16_t selector;
        bool window_blank;
        bool key_row_blank;
        int row;  // where the cursor ends
    };
    for (const Case& c :
         {Case{0, true, true, 1}, Case{1, false, false, 12}, Case{2, true, false, 1}}) {
        SCOPED_TRACE(c.selector);
        start();
        fill_screen('#', 0x1F);
        set_cursor(12, 30);
        clear_screen(static_cast<ClearSelector>(c.selector));
        EXPECT_EQ(testing_host_row(24), c.window_blank ? blank_row() : std::string(80, '#'));
        EXPECT_EQ(testing_host_row(25), c.key_row_blank ? blank_row() : std::string(80, '#'));
        EXPECT_EQ(io.cursor_row, c.row);
    }
}

TEST_F(WindowTest, UnknownSelectorRaisesIllegalFunctionCallAndChangesNothing) {
    for (int16_t selector : {3, -2, 32767, -32768}) {
        SCOPED_TRACE(selector);
        start();
        fill_screen('#', 0x1F);
        // A copy of the whole state, so that a change to any field before the error was raised is
        // noticed.
        const IoState before = io;
        // With this set the error arrives as a CaughtError the test can catch. It is switched off
        // again after the try block, so it covers just this call.
        error_catcher = true;
        try {
            clear_screen(static_cast<ClearSelector>(selector));
            ADD_FAILURE() << "no error raised";
        } catch (const CaughtError& error) {
            EXPECT_EQ(error.number, 5);
        }
        error_catcher = false;
        EXPECT_TRUE(io == before);
        EXPECT_EQ(testing_host_row(1), std::string(80, '#'));
        EXPECT_EQ(testing_host_row(25), std::string(80, '#'));
    }
}

using LifecycleTest = ScreenTest;

// The last row is kept out of the window at every size: 50 rows give a window from 1 to 49.
// Starting alone does not count as using the screen.
TEST_F(LifecycleTest, StartAdoptsTheGeometryFound) {
    struct Case {
        int rows;
        int columns;
    };
    for (const Case& c : {Case{25, 80}, Case{43, 80}, Case{50, 80}, Case{25, 40}}) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
        start(geometry(c.rows, c.columns));
        EXPECT_EQ(io.screen_rows, c.rows);
        EXPECT_EQ(io.screen_columns, c.columns);
        EXPECT_EQ(io.line_width, c.columns);
        EXPECT_EQ(io.window_top, 1);
        EXPECT_EQ(io.window_bottom, c.rows - 1);
        EXPECT_FALSE(io.screen_used);
    }
}

TEST_F(LifecycleTest, CursorFoundIsKeptAndOnTheLastRowScrollsOnceAtFirstUse) {
    reset_program_state();
    // Row index 23 is console row 24, the bottom of the window, where a scroll will be visible.
    screen_fill(23, 0, 23, 79, 'z', 0x07);
    screen_set_cursor(6, 9);
    console_start();
    expect_console_cursor(7, 10);
    EXPECT_EQ(testing_host_row(24), std::string(80, 'z'));

    // Row index 24 is the key row, outside the window. The console places its cursor on row 24
    // instead and holds the scroll back until something is written.
    screen_set_cursor(24, 9);
    // Starts again from fresh console state while the cells and the hardware cursor stay as they
    // are; reset_program_state is not used for this second start.
    io = IoState{};
    console_start();
    expect_console_cursor(24, 10);
    EXPECT_EQ(testing_host_row(24), std::string(80, 'z'));  // nothing written yet

    put_char('a');
    EXPECT_EQ(testing_host_row(23), std::string(80, 'z'));
    EXPECT_EQ(testing_host_row(24), padded(std::string(9, ' ') + "a"));
    // A second scroll would have lifted the row with the 'a' to 23; finding 'z' there shows that
    // the held scroll is done once.
    put_char('b');
    EXPECT_EQ(testing_host_row(23), std::string(80, 'z'));
}

// console_end acts only if the screen was used. After a clear it brings back the underline found
// at the start, switches the key row off and blanks it. The full line leaves the console column at
// 81, so the hardware cursor ends on column 80.
TEST_F(LifecycleTest, EndRestoresTheCursorShapeAtTheConsoleCursor) {
    reset_program_state();
    screen_set_cursor_shape(CursorShape::underline);
    console_start();
    io.screen_used = false;
    console_end();  // the screen was never used: nothing to put back
    EXPECT_EQ(text_screen.cursor_shape, CursorShape::underline);

    clear_screen(ClearSelector::text_window_and_key_row);
    EXPECT_EQ(text_screen.cursor_shape, CursorShape::hidden);
    io.key_display = true;
    draw_key_row();
    put_text(std::string(80, 'x'));  // a full line
    console_end();
    EXPECT_EQ(text_screen.cursor_shape, CursorShape::underline);
    expect_hardware_cursor(1, 80);
    EXPECT_FALSE(io.key_display);
    EXPECT_EQ(testing_host_row(25), blank_row());
    EXPECT_EQ(testing_host_row(1), std::string(80, 'x'));
}

// 30 rows are not accepted, so io already plans for 25 while the real screen keeps its 30. The
// switch happens at the first clear, and console_end returns to 30 rows with a blank screen and
// the cursor at the top, so the text printed in between is gone.
TEST_F(LifecycleTest, UnusableGeometryGetsATextModeAtFirstUseAndBackAtTheEnd) {
    start(geometry(30, 80));
    EXPECT_EQ(io.screen_rows, 25);
    expect_console_cursor(1, 1);
    EXPECT_EQ(text_screen.rows, 30);

    clear_screen(ClearSelector::text_window_and_key_row);
    EXPECT_EQ(text_screen.rows, 25);
    put_text("left behind");
    console_end();
    EXPECT_EQ(text_screen.rows, 30);
    EXPECT_EQ(testing_host_row(1), blank_row());
    expect_console_cursor(1, 1);
    expect_hardware_cursor(1, 1);
}

}  // namespace
}  // namespace vorline
