// The console cursor, the hardware cursor, line ends and scrolling.
#include <algorithm>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "console/screen_primitives.h"
#include "platform/machine/text_screen.h"

namespace vorline {

void place_hardware_cursor() {
    // A full line leaves the hardware cursor on its last column.
    int column = std::clamp<int>(io.cursor_column, 1, io.line_width);
    int row = std::clamp<int>(io.cursor_row, 1, text_screen.rows);
    screen_set_cursor(row - 1, std::min(column, text_screen.columns) - 1);
}

void hide_hardware_cursor() {
    if (!io.cursor_visible) screen_set_cursor_shape(CursorShape::hidden);
}

void set_cursor(uint8_t row, uint8_t column) {
    use_screen();
    io.cursor_row = row;
    io.cursor_column = column;
    place_hardware_cursor();
}

LinePosition next_line_position(uint8_t row) {
    if (row == io.screen_rows) row = io.window_bottom;
    if (row == io.window_bottom) return {row, 1, true};
    return {static_cast<uint8_t>(row + 1), 1, false};
}

void follow_direct_line_end() {
    LinePosition next = next_line_position(io.cursor_row);
    io.cursor_row = next.row;
    io.cursor_column = next.column;
    // From the bottom of the window DOS goes on to the last row; the console
    // follows it there, or the shell prompt would later land on the report.
    if (!io.output_redirected) {
        int hardware_row = text_screen.cursor_row + 1;
        if (hardware_row > io.cursor_row) io.cursor_row = static_cast<uint8_t>(hardware_row);
    }
}

void screen_line_end() {
    LinePosition next = next_line_position(io.cursor_row);
    if (next.scroll_needed) scroll_window();
    io.cursor_row = next.row;
    io.cursor_column = next.column;
    place_hardware_cursor();
}

void scroll_window() {
    use_screen();
    // A one-row window is blanked by the same call.
    screen_scroll_up(io.window_top - 1, 0, io.window_bottom - 1, io.line_width - 1,
                     io.fill_attribute);
}

}  // namespace vorline
