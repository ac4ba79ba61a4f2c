// Clearing the screen and drawing the key row.
#include <cstdint>
#include <string_view>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "console/screen_primitives.h"
#include "errors/run_time_errors.h"
#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

constexpr int function_key_count = 12;
// No function key has a text in this system.
constexpr std::string_view function_key_texts[function_key_count] = {};
constexpr int key_label_width = 8;

void blank_rows(int top, int bottom) {
    screen_fill(top - 1, 0, bottom - 1, io.line_width - 1, ' ', io.fill_attribute);
}

void put_key_label(int number) {
    bool two_digits = number >= 10;
    if (two_digits) put_char_as(static_cast<uint8_t>('0' + number / 10), true);
    put_char_as(static_cast<uint8_t>('0' + number % 10), true);
    std::string_view text = function_key_texts[number - 1];
    int room = key_label_width - 2 - (two_digits ? 1 : 0);
    for (int i = 0; i < room; ++i) {
        put_char_as(i < static_cast<int>(text.size())
                        ? static_cast<uint8_t>(text[static_cast<size_t>(i)])
                        : ' ',
                    true);
    }
    put_char_as(' ', true);
}

// ---- The fast path: a screen that nothing shows ------------------------------
// With both streams redirected no host shows the screen, and the stream's
// bytes follow from the console's record alone (its cursor for the
// full-line rule, escape_held), never from the cells. The clear and the key
// row then leave the record as the plain path below leaves it and do no
// work on the cells: in the batch run the copy of the blank window was most
// of the program's copying.

bool unseen_screen_fast_path_on = true;

bool screen_unseen() {
    return unseen_screen_fast_path_on && io.input_redirected && io.output_redirected;
}

// The labels are characters put, which end a held 255.
void draw_key_row_unseen() {
    if (io.key_display) io.escape_held = false;
}

void clear_unseen_screen(bool key_row) {
    use_screen();
    if (key_row) draw_key_row_unseen();
    io.cursor_row = io.window_top;
    io.cursor_column = 1;
}

// ---- The plain path -----------------------------------------------------------

// The cursor at the top left corner of the window, hidden.
void home_cursor() {
    io.cursor_row = io.window_top;
    io.cursor_column = 1;
    place_hardware_cursor();
    hide_hardware_cursor();
}

}  // namespace

void set_unseen_screen_fast_path(bool on) {
    unseen_screen_fast_path_on = on;
}

void clear_screen(ClearSelector selector) {
    switch (selector) {
        case ClearSelector::text_window_and_key_row:
        case ClearSelector::whole_screen:
            if (screen_unseen()) {
                clear_unseen_screen(true);
                return;
            }
            use_screen();
            if (selector == ClearSelector::whole_screen) {
                blank_rows(1, io.screen_rows);
            } else {
                blank_rows(io.window_top, io.window_bottom);
            }
            home_cursor();
            draw_key_row();
            set_cursor(io.window_top, 1);
            return;
        case ClearSelector::graphics_viewport:
            return;
        case ClearSelector::text_window:
            if (screen_unseen()) {
                clear_unseen_screen(false);
                return;
            }
            use_screen();
            blank_rows(io.window_top, io.window_bottom);
            home_cursor();
            return;
    }
    raise_error(illegal_function_call_error);
}

void draw_key_row() {
    if (screen_unseen()) {
        use_screen();
        draw_key_row_unseen();
        return;
    }
    use_screen();
    uint8_t saved_row = io.cursor_row;
    uint8_t saved_column = io.cursor_column;
    io.cursor_row = io.screen_rows;
    io.cursor_column = 1;
    place_hardware_cursor();
    hide_hardware_cursor();

    if (!io.key_display) {
        screen_fill(io.screen_rows - 1, 0, io.screen_rows - 1, io.screen_columns - 1, ' ',
                    io.fill_attribute);
    } else {
        int labels = io.screen_columns / key_label_width;
        for (int number = 1; number <= labels && number <= function_key_count; ++number) {
            put_key_label(number);
        }
    }
    set_cursor(saved_row, saved_column);
}

}  // namespace vorline
