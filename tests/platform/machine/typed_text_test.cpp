// Text typed without key presses as keys: the line ends, the control codes
// that give nothing, and the long line cut to what the entry would keep.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/pc_keyboard.h"
#include "platform/machine/typed_text.h"

namespace vorline {
namespace {

PcKey plain_key(char32_t c) {
    return {static_cast<uint8_t>(c < 0x100 ? c : '?'), 0x00};
}

// The keys as text: Enter as '\n', Tab as '\t', a character as its code.
std::string keys_of(const std::u32string& text) {
    TypedText typed{text};
    std::string keys;
    if (!typed_text_start(typed)) return "(none)";
    while (typed_text_waiting(typed)) {
        PcKey key = typed_text_next(typed, plain_key);
        if (key == special_key(SpecialKey::enter, {})) {
            keys += '\n';
        } else if (key == special_key(SpecialKey::tab, {})) {
            keys += '\t';
        } else {
            keys += static_cast<char>(key.character);
        }
    }
    return keys;
}

TEST(TypedText, LineEndsTabsAndControlCodes) {
    struct Case {
        std::u32string text;
        std::string keys;
    };
    const Case cases[] = {
        {U"ab\r\ncd", "ab\ncd"},
        {U"a\rb", "a\nb"},
        {U"a\nb", "a\nb"},
        {U"a\n\rb", "a\n\nb"},
        {U"a\r\r\nb", "a\n\nb"},
        {U"a\tb\r\n", "a\tb\n"},
        {U"\x01"
         U"a\x1b"
         U"b",
         "ab"},
        {std::u32string(U"\x7f\x00\x08", 3), "\x7f"},
        {U"\x01\x02\x1b", "(none)"},
        {U"", "(none)"},
        {U"\U0001F600!", "?!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << testing::PrintToString(c.keys));
        EXPECT_EQ(keys_of(c.text), c.keys);
    }
}

TEST(TypedText, ALongLineKeepsItsFirst17GroupsAndItsLastPartGroup) {
    struct Case {
        const char* name;
        std::u32string text;
        std::string keys;
    };
    const std::u32string x300(300, U'x');
    const Case cases[] = {
        {"300 characters", x300, std::string(272 + 12, 'x')},
        {"300 then a line", x300 + U"\r\nyz", std::string(272 + 12, 'x') + "\nyz"},
        {"exactly 17 groups", std::u32string(272, U'x') + U"\r", std::string(272, 'x') + "\n"},
        {"part group before a Tab", std::u32string(280, U'x') + U"\ty",
         std::string(280, 'x') + "\ty"},
        {"300 before a Tab", x300 + U"\ty", std::string(272 + 12, 'x') + "\ty"},
        // Codes that give nothing do not count towards the groups.
        {"control codes among them", std::u32string(272, U'x') + U"\x01" + std::u32string(20, U'y'),
         std::string(272, 'x') + std::string(4, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys_of(c.text), c.keys);
    }
}

}  // namespace
}  // namespace vorline
