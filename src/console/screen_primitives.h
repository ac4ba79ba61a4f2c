// Cell-level steps shared by the screen output files.
#pragma once

#include <cstdint>

namespace vorline {

// Synchronises the display once, before the first thing touches the screen.
void use_screen();

// put_char with the kind of character given: echo_kind marks the echo of
// typed keys and the key row, which never reach the stream.
void put_char_as(uint8_t character, bool echo_kind);

// The screen side of put_char.
void put_on_screen(uint8_t character);
void put_printable(uint8_t character);
void screen_line_end();

// Stores one cell at a 1-based position; positions off the screen are dropped.
void store_cell(int row, int column, uint8_t character, uint8_t attribute);

}  // namespace vorline
