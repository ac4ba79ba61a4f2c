// Every run-time text, keyed by a 16-bit message number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorline {

// High byte the group, low byte the code within it.
using MessageNumber = uint16_t;

struct MessageRecord {
    MessageNumber number;
    std::string_view text;
};

extern const MessageRecord message_table[];
extern const int message_table_size;

// The text for the number (an error code n is message 1000h + n);
// "Unprintable error" for a number without a text.
std::string_view lookup_message(MessageNumber number);
// Only the records themselves; nothing when the table has no record.
std::optional<std::string_view> find_message(MessageNumber number);

constexpr MessageNumber unprintable_error_message = 0x10FF;
constexpr MessageNumber redo_from_start_message = 0x8000;
constexpr MessageNumber hit_any_key_message = 0x8007;
constexpr MessageNumber in_message = 0x8008;
constexpr MessageNumber module_message = 0x800B;
constexpr MessageNumber at_address_message = 0x800C;
constexpr MessageNumber break_message = 0x800D;
// From here on the start-up failures, reported without a location.
constexpr MessageNumber requires_dos_message = 0x9800;

}  // namespace vorline
