// Prompted input: prompt, entry, checking and conversion of items.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/input_items.h"
#include "console/screen_output.h"

namespace vorline {

// One destination per item, in item order.
struct ItemDestination {
    int16_t* integer = nullptr;
    TextValue* text = nullptr;
};

void input_items(PlainText prompt, const ItemList& items, const ItemDestination* destinations);

}  // namespace vorline
