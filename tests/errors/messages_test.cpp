/*
 * Checks the message table from two sides. Lookups by number must treat a bare error code as group
 * 10h, and where find_message has nothing, lookup_message must give a fixed text. The table itself
 * must hold unique numbers and match the list written out here.
 */
#include "errors/messages.h"

#include <gtest/gtest.h>

#include <set>

namespace vorline {
namespace {

TEST(Messages, ErrorCodesStandForGroup10h) {
    EXPECT_EQ(lookup_message(62), "Input past end of file");
    EXPECT_EQ(lookup_message(0x103E), "Input past end of file");
    EXPECT_EQ(lookup_message(11), "Division by zero");
    EXPECT_FALSE(find_message(1).has_value());
}

TEST(Messages, NumbersWithoutATextAreUnprintable) {
    // 0x2006 shares its low byte with 0x1006, Overflow, so the group has to take part in the
    // match. 0x00FE is a bare code: it stands for 0x10FE, which has no record either.
    for (MessageNumber number : {0x0000, 0x0001, 0x00FE, 0x10FE, 0x2006, 0x8001, 0x9801, 0xFFFF}) {
        EXPECT_EQ(lookup_message(number), "Unprintable error") << std::hex << number;
    }
}

TEST(Messages, EveryRecordHasItsOwnNumberAndAText) {
    std::set<MessageNumber> numbers;
    for (int i = 0; i < message_table_size; ++i) {
        // insert reports false in second for a number already in the set, so a duplicate fails at
        // its second record.
        EXPECT_TRUE(numbers.insert(message_table[i].number).second)
            << std::hex << message_table[i].number;
        EXPECT_FALSE(message_table[i].text.empty());
    }
}

TEST(Messages, TextsAreTheSystemsOwn) {
    const MessageRecord expected[] = {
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
        {0x10FF, "Unprintable error"},
        {0x8000, "Redo from start"},
        {0x8007, "Hit any key to return to system"},
        {0x8008, " in "},
        {0x800B, "module "},
        {0x800C, " at address "},
        {0x800D, "*Break*"},
        {0x9800, "Requires DOS 2.10 or later"},
    };
    // With equal sizes and unique numbers, finding each expected record also proves that the table
    // holds no extra one.
    EXPECT_EQ(message_table_size, static_cast<int>(std::size(expected)));
    for (const MessageRecord& record : expected) {
        EXPECT_EQ(find_message(record.number), record.text) << std::hex << record.number;
    }
}

}  // namespace
}  // namespace vorline
