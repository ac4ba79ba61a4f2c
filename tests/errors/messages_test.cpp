/*
 * Checks the run-time message table and its two lookups against fixed texts. find_message returns
 * an empty optional for a number without a text, while lookup_message gives a fallback text
 * instead. The tests share no state beyond the table, so they can run in any order.
 */
#include "errors/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "errors/run_time_errors.h"

namespace vorline {
namespace {

// A bare code and its form with 10h in the high byte find the same text: 62 is 3Eh, so it reads as
// 0x103E.
TEST(Messages, ErrorCodesStandForGroup10h) {
    EXPECT_EQ(lookup_message(62), "Input past end of file");
    EXPECT_EQ(lookup_message(0x103E), "Input past end of file");
    EXPECT_EQ(lookup_message(11), "Division by zero");
    EXPECT_FALSE(find_message(1).has_value());
}

// 0x00FE and 0x10FE are one code in both forms, so neither spelling may find a text.
TEST(Messages, NumbersWithoutATextAreUnprintable) {
    for (MessageNumber number : {0x0000, 0x0001, 0x00FE, 0x10FE, 0x2006, 0x8001, 0x9801, 0xFFFF}) {
        EXPECT_EQ(lookup_message(number), "Unprintable error") << std::hex << number;
    }
}

TEST(Messages, EveryRecordHasItsOwnNumberAndAText) {
    std::set<MessageNumber> numbers;
    for (int i = 0; i < message_table_size; ++i) {
        // insert reports false in second for a number already in the set, so a duplicate fails
        // here and is printed in hex.
        EXPECT_TRUE(numbers.insert(message_table[i].number).second)
            << std::hex << message_table[i].number;
        EXPECT_FALSE(message_table[i].text.empty());
    }
}

// What a user of this program can read, by the number it is raised with.
TEST(Messages, TheTextsAUserMeets) {
    struct Case {
        const char* situation;
        MessageNumber number;
        std::string_view text;
    };
    const Case cases[] = {
        {"an entry out of range", 6, "Overflow"},
        {"an entry whose suffix does not fit it", 13, "Type mismatch"},
        {"a rejected entry", 0x8000, "Redo from start"},
        {"redirected input ending in an entry", 62, "Input past end of file"},
        {"redirected input refused", 70, "Permission denied"},
        {"redirected input from no device", 68, "Device unavailable"},
        {"redirected input timing out", 24, "Device timeout"},
        {"redirected input failing otherwise", 57, "Device I/O error"},
        {"Ctrl-Break", 0x800D, "*Break*"},
        {"the pause at the end", 0x8007, "Hit any key to return to system"},
        {"DOS 2.00 at start", 0x9800, "Requires DOS 2.10 or later"},
    };
    for (const Case& c : cases) EXPECT_EQ(lookup_message(c.number), c.text) << c.situation;
}

// "... in module VORLINE  at address 0B2E:0010": two blanks before "at".
TEST(Messages, TheReportsPiecesReadAsOneLine) {
    // No separator is added between the pieces, so each blank, the trailing one included, has to
    // come from the texts or module_name.
    std::string line = std::string(lookup_message(62)) + std::string(lookup_message(0x8008)) +
                       std::string(lookup_message(0x800B)) + module_name +
                       std::string(lookup_message(0x800C));
    EXPECT_EQ(line, "Input past end of file in module VORLINE  at address ");
}

}  // namespace
}  // namespace vorline
