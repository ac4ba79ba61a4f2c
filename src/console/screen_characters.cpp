// One character on the screen: the printable path and the control actions.
#include <cstdint>

#include "console/dos_console.h"
#include "console/io_state.h"
#include "console/screen_output.h"
#include "console/screen_primitives.h"
#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

// What each control code does on the screen; every other code is shown.
enum class ControlAction : uint8_t {
    none,
    bell,
    tab,
    line_end,
    home,
    clear,
    right,
    left,
    up,
    down
};

// Codes 10 and 13 share one action, so sending CR and then LF ends two lines. A code not listed
// here gives none, which put_on_screen takes as printable.
constexpr ControlAction control_action_of(uint8_t code) {
    switch (code) {
        case 7:
            return ControlAction::bell;
        case 9:
            return ControlAction::tab;
        case 10:
        case 13:
            return ControlAction::line_end;
        case 11:
            return ControlAction::home;
        case 12:
            return ControlAction::clear;
        case 28:
            return ControlAction::right;
        case 29:
            return ControlAction::left;
        case 30:
            return ControlAction::up;
        case 31:
            return ControlAction::down;
        default:
            return ControlAction::none;
    }
}

// Does no range check and narrows to a byte, so callers pass a position already kept within
// bounds. The record is updated before place_hardware_cursor is called.
void move_cursor(int row, int column) {
    io.cursor_row = static_cast<uint8_t>(row);
    io.cursor_column = static_cast<uint8_t>(column);
    place_hardware_cursor();
}

// The arrow cases change the local row and column and break to the shared move at the end; the
// other cases return, as nothing is left for that move to do.
void control_action(ControlAction action) {
    use_screen();
    int row = io.cursor_row;
    int column = io.cursor_column;
    switch (action) {
        case ControlAction::none:
            return;
        case ControlAction::bell:
            beep();
            return;
        case ControlAction::tab:
            // At least one blank is written even on a tab stop: from column 1 the loop stops at 9,
            // and from 9 at 17.
            do {
                put_printable(' ');
            } while ((io.cursor_column - 1) % 8 != 0);
            return;
        case ControlAction::line_end:
            screen_line_end();
            return;
        case ControlAction::home:
            move_cursor(io.window_top, 1);
            return;
        case ControlAction::clear:
            clear_screen(ClearSelector::text_window_and_key_row);
            return;
        case ControlAction::right:
            // On the window's bottom row, a cursor at or past the last column stays where it is;
            // nothing scrolls.
            if (column < io.line_width) {
                ++column;
            } else if (row < io.window_bottom) {
                ++row;
                column = 1;
            }
            break;
        case ControlAction::left:
            // From the full-line position this steps back onto the last cell: with a width of 80,
            // 81 becomes 80.
            if (column > 1) {
                --column;
            } else if (row > io.window_top) {
                --row;
                column = io.line_width;
            }
            break;
        case ControlAction::up:
            if (row > io.window_top) --row;
            break;
        case ControlAction::down:
            if (row < io.window_bottom) ++row;
            break;
    }
    move_cursor(row, column);
}

}  // namespace

// Takes 1-based positions and stores at 0-based indexes; a position outside the current screen or
// the maximum size is silently dropped.
void store_cell(int row, int column, uint8_t character, uint8_t attribute) {
    if (row < 1 || row > text_screen.rows || row > screen_max_rows) return;
    if (column < 1 || column > text_screen.columns || column > screen_max_columns) return;
    text_screen.cells[row - 1][column - 1] = {character, attribute};
}

void put_printable(uint8_t character) {
    use_screen();
    // The break at the right edge waits for the next character.
    if (io.cursor_column > io.line_width) screen_line_end();
    store_cell(io.cursor_row, io.cursor_column, character, io.text_attribute);
    // May reach line_width + 1, which marks the line as full until another character or a cursor
    // move.
    ++io.cursor_column;
    place_hardware_cursor();
}

void put_on_screen(uint8_t character) {
    ControlAction action = control_action_of(character);
    // Entry display shows every control code as its glyph but CR.
    if (io.entry_display_mode && character != 13) action = ControlAction::none;
    // With entry display on, code 9 is stored as one cell here instead of running the tab loop.
    if (action == ControlAction::none) {
        put_printable(character);
    } else {
        control_action(action);
    }
}

void beep() {
    dos_direct_output(7);
}

}  // namespace vorline
