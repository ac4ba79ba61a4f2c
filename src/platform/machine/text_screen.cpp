/*
 * Keeps the one text screen as an array of cells and changes it in place for fills, scrolls and
 * teletype output. Fills and scrolls both write through fill_cells, once before_erase has run with
 * the old cells still there. The teletype moves the cursor itself and calls screen_scroll_up only
 * when a line feed or a wrap comes on the bottom row.
 */
#include "platform/machine/text_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vorline {

TextScreen text_screen;

namespace {
ScreenListener listener;
}  // namespace

void set_screen_listener(const ScreenListener& to) {
    listener = to;
}

void screen_reset(int rows, int columns) {
    // The listener stays set through a reset, and before_erase is not called for the cells lost
    // here.
    text_screen = TextScreen{};
    text_screen.rows = rows;
    text_screen.columns = columns;
}

// The usual blank, ready to be copied: a clear of the window on every pass
// then costs one block copy.
constexpr auto blank_screen = [] {
    std::array<ScreenCell, screen_max_rows * screen_max_columns> cells{};
    cells.fill(ScreenCell{' ', 0x07});
    return cells;
}();

static void fill_cells(int top, int left, int bottom, int right, uint8_t character,
                       uint8_t attribute) {
    // Whole rows lie end to end: one run.
    const ScreenCell cell{character, attribute};
    // Callers turn away empty rectangles first: with right two below left the width would be -1, a
    // huge size_t.
    auto width = static_cast<size_t>(right - left + 1);
    if (width == screen_max_columns) {
        size_t count = width * static_cast<size_t>(bottom - top + 1);
        if (character == ' ' && attribute == 0x07) {
            std::memcpy(&text_screen.cells[top][0], blank_screen.data(),
                        count * sizeof(ScreenCell));
        } else {
            std::fill_n(&text_screen.cells[top][0], count, cell);
        }
        return;
    }
    // Rows lie 80 cells apart even on a 40-column screen, so a narrower rectangle is filled row by
    // row.
    for (int row = top; row <= bottom; ++row)
        std::fill_n(&text_screen.cells[row][left], width, cell);
}

void screen_fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute) {
    if (top > bottom || left > right) return;
    if (listener.before_erase != nullptr) listener.before_erase();
    fill_cells(top, left, bottom, right, character, attribute);
}

void screen_scroll_up(int top, int left, int bottom, int right, uint8_t fill_attribute) {
    if (top > bottom || left > right) return;
    if (listener.before_erase != nullptr) listener.before_erase();
    // From the top down, so each row is read before it is overwritten; from the bottom up, the
    // bottom row would be copied over the whole window.
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            text_screen.cells[row][column] = text_screen.cells[row + 1][column];
        }
    }
    fill_cells(bottom, left, bottom, right, ' ', fill_attribute);
    // A window of one row is only cleared: no row moved, so scrolled is not called.
    if (top < bottom && listener.scrolled != nullptr) listener.scrolled(top, left, bottom, right);
}

bool screen_untouched() {
    const TextScreen& s = text_screen;
    if (s.cursor_row != 0 || s.cursor_column != 0) return false;
    // Only the rows and columns in use count, and the cursor's shape is not compared.
    for (int row = 0; row < s.rows; ++row) {
        for (int column = 0; column < s.columns; ++column) {
            const ScreenCell& cell = s.cells[row][column];
            if (cell.character != ' ' || cell.attribute != 0x07) return false;
        }
    }
    return true;
}

// Stored as given; screen_teletype indexes the cells with it, so it must lie within the rows and
// columns in use.
void screen_set_cursor(int row, int column) {
    text_screen.cursor_row = row;
    text_screen.cursor_column = column;
}

void screen_set_cursor_shape(CursorShape shape) {
    text_screen.cursor_shape = shape;
}

void screen_teletype(uint8_t character) {
    TextScreen& s = text_screen;
    switch (character) {
        case 7:
            if (listener.bell != nullptr) listener.bell();
            return;
        case 8:
            if (s.cursor_column > 0) --s.cursor_column;
            return;
        case 13:
            s.cursor_column = 0;
            return;
        case 10:
            break;
        default:
            s.cells[s.cursor_row][s.cursor_column].character = character;
            // At column 79 of 80 the increment gives 80, so the column returns to 0 and the line
            // feed below follows.
            if (++s.cursor_column < s.columns) return;
            s.cursor_column = 0;
            break;
    }
    if (s.cursor_row + 1 < s.rows) {
        ++s.cursor_row;
    } else {
        // The teletype keeps the attribute of the cell at the cursor for the new row.
        screen_scroll_up(0, 0, s.rows - 1, s.columns - 1,
                         s.cells[s.cursor_row][s.cursor_column].attribute);
    }
}

}  // namespace vorline
