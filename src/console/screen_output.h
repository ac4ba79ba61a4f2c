// Showing texts and integers on the text screen or the redirected stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorline {

enum class line_end : uint8_t { stay_on_line, end_line };
constexpr line_end stay_on_line = line_end::stay_on_line;
constexpr line_end end_line = line_end::end_line;

// Sign position, digits, one trailing blank; at most 7 characters.
struct DisplayForm {
    char characters[8];
    uint8_t length;
    std::string_view view() const { return {characters, length}; }
};
DisplayForm display_form(int16_t value);

void fit_item(unsigned length);
void print_text(std::string_view text, line_end end);
void print_integer(int16_t value, line_end end);
void put_char(uint8_t character);
void put_text(std::string_view text);
// put_char of each character, a 255 twice, as the entry shows its line.
void put_entry_text(const uint8_t* characters, size_t count);
void new_line();
void set_cursor(uint8_t row, uint8_t column);
void beep();
void scroll_window();
void clear_screen(int16_t selector);
void draw_key_row();
void console_start();
void console_end();

struct LinePosition {
    uint8_t row;
    uint8_t column;
    bool scroll_needed;
};
LinePosition next_line_position(uint8_t row);
// After a CR LF that DOS wrote itself: the console cursor goes to the start of
// the next row without scrolling, since DOS has moved the screen already.
void follow_direct_line_end();
// What the start-up found: which handles are redirected, and whether the
// keyboard is the enhanced one.
void set_console_redirection(bool input_redirected, bool output_redirected);
void set_enhanced_keyboard(bool enhanced);

// The hardware cursor at the console cursor, never beyond column line_width.
void place_hardware_cursor();
// Hides the hardware cursor unless cursor_visible is on.
void hide_hardware_cursor();

}  // namespace vorline
