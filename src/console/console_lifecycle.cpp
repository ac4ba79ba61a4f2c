// Adopting the text screen at start, the first screen operation, and giving
// the display back at the end.
#include <algorithm>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "console/screen_primitives.h"
#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

// Sizes that can stay as found. Any other, such as 60 rows by 80 columns, makes console_start note
// a mode change, in that case to 25 by 80.
bool shown_unchanged(int rows, int columns) {
    bool rows_known = rows == 25 || rows == 43 || rows == 50;
    return rows_known && (columns == 40 || columns == 80);
}

void blank_whole_screen() {
    screen_fill(0, 0, text_screen.rows - 1, text_screen.columns - 1, ' ', 0x07);
}

}  // namespace

void console_start() {
    IoState& c = io;
    c.screen_used = false;
    c.found_rows = text_screen.rows;
    c.found_columns = text_screen.columns;
    c.found_shape = text_screen.cursor_shape;

    c.screen_columns = text_screen.columns == 40 ? 40 : 80;
    c.screen_rows = static_cast<uint8_t>(
        text_screen.rows == 43 || text_screen.rows == 50 ? text_screen.rows : 25);
    c.line_width = c.screen_columns;
    c.window_top = 1;
    // The bottom row stays outside the window: with 25 rows the window runs from row 1 to row 24.
    c.window_bottom = static_cast<uint8_t>(c.screen_rows - 1);
    c.text_attribute = 0x07;
    c.fill_attribute = 0x07;
    c.cursor_visible = false;
    c.key_display = false;
    c.stream_column = 1;
    c.escape_held = false;
    c.scroll_noted = false;

    // The mode change is noted here and carried out by the first use_screen; this function leaves
    // text_screen as it found it. The change blanks the screen, so the cursor starts at the top
    // left.
    c.mode_noted = !shown_unchanged(text_screen.rows, text_screen.columns);
    if (c.mode_noted) {
        c.cursor_row = 1;
        c.cursor_column = 1;
        return;
    }
    // text_screen counts from 0 and the console state from 1. A cursor found off the screen is
    // brought to the nearest edge.
    c.cursor_row =
        static_cast<uint8_t>(std::clamp(text_screen.cursor_row + 1, 1, int{c.screen_rows}));
    c.cursor_column =
        static_cast<uint8_t>(std::clamp(text_screen.cursor_column + 1, 1, int{c.line_width}));
    // A cursor on row 25 of 25 lies below the window. It moves to row 24, and the scroll this
    // calls for waits until use_screen.
    if (c.cursor_row == c.screen_rows) {
        c.cursor_row = c.window_bottom;
        c.scroll_noted = true;
    }
}

void set_console_redirection(bool input_redirected, bool output_redirected) {
    io.input_redirected = input_redirected;
    io.output_redirected = output_redirected;
}

void set_enhanced_keyboard(bool enhanced) {
    io.enhanced_keyboard = enhanced;
}

void use_screen() {
    if (io.screen_used) return;
    io.screen_used = true;
    if (io.mode_noted) {
        // Setting the text mode blanks the screen.
        text_screen.rows = io.screen_rows;
        text_screen.columns = io.screen_columns;
        blank_whole_screen();
        screen_set_cursor(0, 0);
    }
    if (io.scroll_noted) {
        io.scroll_noted = false;
        scroll_window();
    }
}

void console_end() {
    // If use_screen did not run, the display is left as it was.
    if (!io.screen_used) return;
    if (text_screen.rows != io.found_rows || text_screen.columns != io.found_columns) {
        // The start mode again, which blanks the screen.
        text_screen.rows = std::clamp(io.found_rows, 1, screen_max_rows);
        text_screen.columns = std::clamp(io.found_columns, 1, screen_max_columns);
        blank_whole_screen();
        io.cursor_row = io.window_top;
        io.cursor_column = 1;
    }
    if (io.key_display) {
        io.key_display = false;
        draw_key_row();
    }
    place_hardware_cursor();
    // Comes after the placing, so that the found shape is the last one set.
    screen_set_cursor_shape(io.found_shape);
}

}  // namespace vorline
