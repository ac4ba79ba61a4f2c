// Keyboard line entry with the PC editing keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorline {

constexpr int entry_capacity = 255;

// The entered line; valid until the next entry.
std::string_view read_entry_line();

}  // namespace vorline
