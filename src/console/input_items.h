// The items a prompted input asks for, and the text value an item is read
// into: what the entry's checking and the prompt both work on.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorline {

enum class ItemKind : uint8_t { integer = 2, text = 3 };

struct ItemList {
    static constexpr int max_items = 4;
    uint16_t item_count;  // the kinds in use, from the first
    uint8_t flags;        // bit 0 omit_query, bit 1 no_line_end
    ItemKind kinds[max_items];
};
constexpr uint8_t omit_query = 0x01;
constexpr uint8_t no_line_end = 0x02;

// A text value with room for the longest entry.
struct TextValue {
    uint16_t length = 0;
    char bytes[256] = {};
    std::string_view view() const { return {bytes, length}; }
};

}  // namespace vorline
