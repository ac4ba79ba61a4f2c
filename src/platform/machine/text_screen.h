// The PC text screen as the console sees it: character and attribute cells,
// the hardware cursor, and the BIOS teletype.
#pragma once

#include <cstdint>

namespace vorline {

constexpr int screen_max_rows = 50;
constexpr int screen_max_columns = 80;

struct ScreenCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

// hidden: shape 2707h; underline: the overwrite shape; block: the insert
// shape; normal: visible in the shape the terminal had when we started.
enum class CursorShape : uint8_t { hidden, underline, block, normal };

struct TextScreen {
    int rows = 25;     // 25, 43 or 50
    int columns = 80;  // 40 or 80
    ScreenCell cells[screen_max_rows][screen_max_columns];
    int cursor_row = 0;  // hardware cursor, 0-based
    int cursor_column = 0;
    CursorShape cursor_shape = CursorShape::normal;
};

extern TextScreen text_screen;

// Rectangles are 0-based and inclusive.
void screen_reset(int rows, int columns);
void screen_fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute);
void screen_scroll_up(int top, int left, int bottom, int right, uint8_t fill_attribute);
void screen_set_cursor(int row, int column);
void screen_set_cursor_shape(CursorShape shape);

// Whoever draws the screen hears here what a comparison of cells cannot
// show. An empty member: no one listens for it.
struct ScreenListener {
    // Before a fill or a scroll takes cells off the screen, so a terminal
    // that keeps what it was shown (lines of text) gets them first.
    void (*before_erase)() = nullptr;
    // After every scroll that moves rows: a terminal can scroll its own rows
    // rather than draw them again.
    void (*scrolled)(int top, int left, int bottom, int right) = nullptr;
    // The bell (character 7 through the teletype): the host rings it.
    void (*bell)() = nullptr;
};
void set_screen_listener(const ScreenListener& listener);

// True while the screen is as screen_reset left it: blank, cursor at home.
bool screen_untouched();

// The BIOS teletype: writes at the hardware cursor, acts on 7, 8, 10 and 13,
// wraps at the right edge and scrolls the whole screen at the bottom.
void screen_teletype(uint8_t character);

}  // namespace vorline
