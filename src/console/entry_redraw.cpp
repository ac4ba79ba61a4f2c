#include "console/console_state.h"
#include "console/entry_state.h"
#include "console/screen_output.h"

namespace vorline {

namespace {

bool screen_cursor_untouched() {
    return console.input_redirected && console.output_redirected;
}

}  // namespace

void put_entry_character(uint8_t character) {
    put_char(character);
    // 255 is the escape of entry mode; doubled it shows itself.
    if (character == 0xFF) put_char(character);
}

void left_move() {
    if (screen_cursor_untouched()) return;
    if (console.cursor_column > 1) {
        set_cursor(console.cursor_row, console.cursor_column - 1);
    } else if (console.cursor_row > console.window_top) {
        set_cursor(console.cursor_row - 1, console.line_width);
    }
    // At the top left corner there is no row above to go to: stay.
}

void apply_full_line_rule() {
    if (console.cursor_column != console.line_width + 1) return;
    // Break the line now, so the cursor shows at the start of the next row.
    put_entry_character(entry.cursor < entry.length ? entry.line[entry.cursor] : ' ');
    left_move();
}

void redraw(EntryChange change) {
    // With both redirected the cursor stays; the moves would do nothing.
    const bool moves = !screen_cursor_untouched();
    if (moves) {
        for (int i = change.start; i < change.cursor_before; ++i) left_move();
    }
    if (change.start < entry.length) {
        put_entry_text(entry.line + change.start, entry.length - change.start);
    }
    if (change.length_before > entry.length) {
        int wiped = change.length_before - entry.length;
        for (int i = 0; i < wiped; ++i) put_char(' ');
        if (moves) {
            for (int i = 0; i < wiped; ++i) left_move();
        }
    }
    if (entry.cursor < entry.length) {
        if (moves) {
            for (int i = entry.cursor; i < entry.length; ++i) left_move();
        }
    } else {
        apply_full_line_rule();
    }
}

void move_entry_cursor(uint16_t position) {
    EntryChange change = change_from(entry.cursor);
    entry.cursor = position;
    redraw(change);
}

}  // namespace vorline
