// Showing texts and integers on the text screen or the redirected stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorline {

enum class LineEnd : uint8_t { stay_on_line, end_line };
constexpr LineEnd stay_on_line = LineEnd::stay_on_line;
constexpr LineEnd end_line = LineEnd::end_line;

// Sign position, digits, one trailing blank; at most 7 characters.
struct DisplayForm {
    char characters[8];
    uint8_t length;
    std::string_view view() const { return {characters, length}; }
};
DisplayForm display_form(int16_t value);

void fit_item(unsigned length);
void print_text(std::string_view text, LineEnd end);
void print_integer(int16_t value, LineEnd end);
// A constant text with no control code, checked as the program is built, so
// that the stream can take it unchecked.
class PlainText {
  public:
    template <size_t N>
    consteval PlainText(const char (&text)[N]) : text_(text, N - 1) {
        for (char c : text_) {
            if (static_cast<unsigned char>(c) < 32) throw "a control code in a plain text";
        }
    }
    constexpr std::string_view view() const { return text_; }

  private:
    std::string_view text_;
};

// put_text of a plain text.
void put_plain_text(PlainText text);
// A result row and the blank line after it, in one call: print_text of
// before, print_integer of value, print_text of after (none when empty) ending
// the line, and print_text("", end_line).
void print_row(PlainText before, int16_t value, PlainText after);
void put_char(uint8_t character);
void put_text(std::string_view text);
// put_char of each character, a 255 twice, as the entry shows its line.
void put_entry_text(const uint8_t* characters, size_t count);
void new_line();
// Texts for the redirected stream go to it whole rather than put_char by
// put_char, with the same bytes; off, every text takes put_char's way (for
// the test that compares the two).
void set_stream_fast_path(bool on);
// new_line on the screen even when output is redirected: the line of an
// echo that only the screen showed.
void screen_new_line();
void set_cursor(uint8_t row, uint8_t column);
void beep();
void scroll_window();
// The region clear_screen blanks. Any other value raises error 5.
enum class ClearSelector : int16_t {
    text_window_and_key_row = -1,  // no region given: the window, then the key row drawn
    whole_screen = 0,
    graphics_viewport = 1,  // nothing to clear on a text screen
    text_window = 2,
};
void clear_screen(ClearSelector selector);
void draw_key_row();
// With both streams redirected, clear_screen and draw_key_row leave the
// console's record as they would and skip the cells, which nothing shows;
// off, they draw (for the test that compares the two).
void set_unseen_screen_fast_path(bool on);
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
