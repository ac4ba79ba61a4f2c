// Keyboard line entry with the PC editing keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorline {

constexpr int entry_capacity = 255;
constexpr int typeahead_capacity = 16;

// Lets the user type and edit one line at the console cursor (or reads it
// from redirected standard input). Ends the program on a break and at the end
// of redirected input. The line stays valid until the next entry.
std::string_view read_entry_line();

// Forgets the last byte read from redirected input, for a fresh input stream.
void reset_line_entry();

}  // namespace vorline
