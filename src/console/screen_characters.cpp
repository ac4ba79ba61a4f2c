// One character on the screen: the printable path and the control actions.
#include <cstdint>

#include "console/console_state.h"
#include "console/dos_console.h"
#include "console/screen_output.h"
#include "console/screen_primitives.h"
#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

bool has_action(uint8_t code) {
    switch (code) {
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 28:
        case 29:
        case 30:
        case 31:
            return true;
        default:
            return false;
    }
}

void move_cursor(int row, int column) {
    console.cursor_row = static_cast<uint8_t>(row);
    console.cursor_column = static_cast<uint8_t>(column);
    place_hardware_cursor();
}

void control_action(uint8_t code) {
    use_screen();
    int row = console.cursor_row;
    int column = console.cursor_column;
    switch (code) {
        case 7:
            beep();
            return;
        case 9:
            do {
                put_printable(' ');
            } while ((console.cursor_column - 1) % 8 != 0);
            return;
        case 10:
        case 13:
            screen_line_end();
            return;
        case 11:
            move_cursor(console.window_top, 1);
            return;
        case 12:
            clear_screen(ClearSelector::text_window_and_key_row);
            return;
        case 28:
            if (column < console.line_width) {
                ++column;
            } else if (row < console.window_bottom) {
                ++row;
                column = 1;
            }
            break;
        case 29:
            if (column > 1) {
                --column;
            } else if (row > console.window_top) {
                --row;
                column = console.line_width;
            }
            break;
        case 30:
            if (row > console.window_top) --row;
            break;
        case 31:
            if (row < console.window_bottom) ++row;
            break;
    }
    move_cursor(row, column);
}

}  // namespace

void store_cell(int row, int column, uint8_t character, uint8_t attribute) {
    if (row < 1 || row > text_screen.rows || row > screen_max_rows) return;
    if (column < 1 || column > text_screen.columns || column > screen_max_columns) return;
    text_screen.cells[row - 1][column - 1] = {character, attribute};
}

void put_printable(uint8_t character) {
    use_screen();
    // The break at the right edge waits for the next character.
    if (console.cursor_column > console.line_width) screen_line_end();
    store_cell(console.cursor_row, console.cursor_column, character, console.text_attribute);
    ++console.cursor_column;
    place_hardware_cursor();
}

void put_on_screen(uint8_t character) {
    bool printable =
        character >= 32 || (console.entry_display_mode ? character != 13 : !has_action(character));
    if (printable) {
        put_printable(character);
    } else {
        control_action(character);
    }
}

void beep() {
    dos_direct_output(7);
}

}  // namespace vorline
