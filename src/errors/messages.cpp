/*
 * Keeps the run-time texts in one table and finds them by a linear search on the number. The
 * lookup that must return a text rests on the search that may find none, so both accept a bare
 * error code in the same way.
 */
#include "errors/messages.h"

#include <iterator>

namespace vorline {

const MessageRecord message_table[] = {
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1039, "Device I/O error"},
    {0x103E, "Input past end of file"},
    {0x1044, "Device unavailable"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {unprintable_error_message, "Unprintable error"},
    {redo_from_start_message, "Redo from start"},
    {hit_any_key_message, "Hit any key to return to system"},
    {in_message, " in "},
    {module_message, "module "},
    {at_address_message, " at address "},
    {break_message, "*Break*"},
    {requires_dos_message, "Requires DOS 2.10 or later"},
};
const int message_table_size = static_cast<int>(std::size(message_table));

// Code 11 (000Bh) has a zero high byte, so it becomes 100Bh and finds "Division by zero"; 8008h is
// searched as given.
std::optional<std::string_view> find_message(MessageNumber number) {
    // A bare run-time error code stands for its message in group 10h.
    if ((number & 0xFF00) == 0) number = static_cast<MessageNumber>(0x1000 + number);
    for (const MessageRecord& record : message_table) {
        if (record.number == number) return record.text;
    }
    return std::nullopt;
}

std::string_view lookup_message(MessageNumber number) {
    if (std::optional<std::string_view> text = find_message(number)) return *text;
    // Dereferenced without a check, so the table must keep its record for 10FFh.
    return *find_message(unprintable_error_message);
}

}  // namespace vorline
