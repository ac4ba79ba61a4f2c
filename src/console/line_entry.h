// Keyboard line entry with the PC editing keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/entry_limits.h"

namespace vorline {

// The entry being typed. One at a time; kept static so that typing allocates
// nothing.
struct EntryState {
    uint8_t line[entry_capacity + 1] = {};
    uint16_t length = 0;  // L
    uint16_t cursor = 0;  // c, 0 to length
    bool insert_mode = false;
    uint8_t group[typeahead_capacity] = {};  // typed ahead, not yet placed
    uint8_t group_count = 0;
};
extern EntryState entry;

// Lets the user type and edit one line at the console cursor (or reads it
// from redirected standard input). Ends the program on a break and at the end
// of redirected input. The line stays valid until the next entry.
std::string_view read_entry_line();

// The fast path of redirected input (on unless a test turns it off): the
// characters of a line taken from the host's input buffer in place.
void set_buffered_input_fast_path(bool on);

// Forgets the last byte read from redirected input, for a fresh input stream.
void reset_line_entry();

}  // namespace vorline
