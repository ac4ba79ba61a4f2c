// Checking an entered line and converting its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/prompted_input.h"

namespace vorline {

// Converts an integer item starting at position; raises 6 or 13 for a
// conversion error. Returns the value and moves position behind the item.
int16_t convert_integer_item(std::string_view line, size_t& position);
// Converts a text item starting at position into value.
void convert_text_item(std::string_view line, size_t& position, TextValue& value);

}  // namespace vorline
