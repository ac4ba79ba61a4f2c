#include "console/line_entry.h"

#include <algorithm>

#include "console/console_state.h"
#include "console/entry_state.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "platform/host.h"
#include "platform/text_screen.h"

namespace vorline {

namespace {

// Lives across entries: a line feed right after a carriage return belongs to
// the line the carriage return ended.
bool after_carriage_return = false;

// Nothing on the screen moves then, so the cursor is left alone.
bool both_redirected() {
    return console.input_redirected && console.output_redirected;
}

void show_cursor() {
    screen_set_cursor_shape(entry.insert_mode ? CursorShape::block : CursorShape::underline);
    int column = std::min(console.cursor_column, console.line_width);
    screen_set_cursor(console.cursor_row - 1, column - 1);
}

void hide_cursor() {
    if (!console.cursor_visible) screen_set_cursor_shape(CursorShape::hidden);
}

void start_entry() {
    entry.length = 0;
    entry.cursor = 0;
    entry.insert_mode = false;
    entry.group_count = 0;
    console.entry_display_mode = true;
    console.entry_typing_echo = true;
    apply_full_line_rule();
    if (!both_redirected()) hide_cursor();
}

// Breaks and the end of input leave through here. The end of the entry is
// shown while entry mode still holds, so a 255 in it shows once.
void leave_at_end_of_entry() {
    entry.insert_mode = false;
    console.entry_typing_echo = false;
    move_entry_cursor(entry.length);
    console.entry_display_mode = false;
}

[[noreturn]] void end_of_input() {
    leave_at_end_of_entry();
    raise_error(input_past_end_of_file_error);
}

[[noreturn]] void input_failure(HostError error) {
    leave_at_end_of_entry();
    raise_input_failure(error);
}

// The key a byte of input gives.
EntryKey key_from_byte(uint8_t value) {
    bool ends_line = value == '\r' || (value == '\n' && !after_carriage_return);
    after_carriage_return = value == '\r';
    // Text files here end their lines with a line feed alone.
    if (ends_line) return {KeyKind::function, EntryFunction::enter, 0};
    return classify_input_byte(value);
}

// The end of input, a failure or a break.
[[gnu::noinline]] EntryKey key_from_event(StdinByte read) {
    switch (read.kind) {
        case StdinByte::byte:
            break;
        case StdinByte::end:
            end_of_input();
        case StdinByte::failed:
            input_failure(read.error);
        case StdinByte::break_requested:
            return {KeyKind::function, EntryFunction::break_entry, 0};
    }
    return key_from_byte(read.value);
}

// grouping: nothing shows between keys (both redirected), so characters go
// to the group here until a key that is not one.
EntryKey next_redirected_key(bool grouping) {
    for (;;) {
        StdinByte read = stdin_read_byte();
        if (read.kind == StdinByte::byte) [[likely]] {
            EntryKey key = key_from_byte(read.value);
            if (!grouping || key.kind != KeyKind::character) return key;
            add_to_group(key.character);
            continue;
        }
        return key_from_event(read);
    }
}

EntryKey next_key(bool grouping) {
    if (console.input_redirected) return next_redirected_key(grouping);
    return classify_keyboard_key(keyboard_read_key(), console.enhanced_keyboard);
}

void finish_entry() {
    entry.insert_mode = false;
    console.entry_typing_echo = false;
    // The redraws below write the entry to the stream when output is
    // redirected; the cursor then goes back to where it stood.
    uint8_t row = console.cursor_row;
    uint8_t column = console.cursor_column;
    if (console.output_redirected) {
        // Both redirected with the cursor at the end, the move to the start
        // redraws nothing and moves no cursor on the screen.
        if (both_redirected() && entry.cursor == entry.length && entry.length > 0) {
            entry.cursor = 0;
        } else {
            move_entry_cursor(0);
        }
    }
    move_entry_cursor(entry.length);
    if (console.cursor_row != row || console.cursor_column != column) set_cursor(row, column);
    console.entry_display_mode = false;
    if (!both_redirected()) hide_cursor();
}

}  // namespace

void break_entry() {
    leave_at_end_of_entry();
    report_break();
}

void reset_line_entry() {
    after_carriage_return = false;
}

std::string_view read_entry_line() {
    start_entry();
    for (;;) {
        const bool both = both_redirected();
        if (!both) {
            if (!console.input_redirected && !keyboard_key_waiting()) place_group();
            show_cursor();
        }
        EntryKey key = next_key(both);
        if (!both) hide_cursor();
        switch (key.kind) {
            case KeyKind::character:
                add_to_group(key.character);
                break;
            case KeyKind::function:
                place_group();
                if (key.function == EntryFunction::enter) {
                    finish_entry();
                    return {reinterpret_cast<const char*>(entry.line), entry.length};
                }
                carry_out_function(key.function);
                break;
            case KeyKind::function_key:
                place_group();
                break;
            case KeyKind::refused:
                place_group();
                beep();
                break;
            case KeyKind::ignored:
                break;
        }
    }
}

}  // namespace vorline
