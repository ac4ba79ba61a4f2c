// The console's single process-wide record: where the cursor and the window
// are, how output and entry are shown, what is redirected.
#pragma once

#include <cstdint>

#include "platform/machine/text_screen.h"

namespace vorline {

struct IoState {
    uint8_t cursor_row = 1;     // 1-based
    uint8_t cursor_column = 1;  // line_width + 1: the line is full
    uint8_t screen_rows = 25;
    uint8_t screen_columns = 80;
    uint8_t line_width = 80;
    uint8_t window_top = 1;
    uint8_t window_bottom = 24;
    uint8_t text_attribute = 0x07;
    uint8_t fill_attribute = 0x07;
    bool cursor_visible = false;
    bool key_display = false;
    bool output_redirected = false;
    bool input_redirected = false;
    bool entry_display_mode = false;
    bool entry_typing_echo = false;
    uint8_t stream_column = 1;
    bool screen_used = false;
    // Keys come through the enhanced keyboard functions.
    bool enhanced_keyboard = false;

    // A 255 sent in entry mode, waiting for its pair.
    bool escape_held = false;
    // Noted by console_start for the first screen operation.
    bool scroll_noted = false;
    bool mode_noted = false;
    // The display as console_start found it, for console_end.
    int found_rows = 25;
    int found_columns = 80;
    CursorShape found_shape = CursorShape::normal;

    friend bool operator==(const IoState&, const IoState&) = default;
};

extern IoState io;

}  // namespace vorline
