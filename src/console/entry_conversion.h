// Checking an entered line and converting its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/input_items.h"

namespace vorline {

// Converts an integer item starting at position; raises 6 or 13 for a
// conversion error. Returns the value and moves position behind the item.
int16_t convert_integer_item(std::string_view line, size_t& position);
// Converts a text item starting at position into value.
void convert_text_item(std::string_view line, size_t& position, TextValue& value);

// Values of a line, held apart from their destinations until it is accepted.
struct HeldValues {
    int16_t integers[ItemList::max_items];
    TextValue texts[ItemList::max_items];
};

enum class LineVerdict : uint8_t { accepted, rejected, conversion_error };
struct LineCheck {
    LineVerdict verdict;
    uint16_t error;  // the caught error number for conversion_error
};

// Splits the line into the items asked for and converts each, with errors
// caught while an item converts.
LineCheck check_entry_line(std::string_view line, const ItemList& items, HeldValues& held);

}  // namespace vorline
