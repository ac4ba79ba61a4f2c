// The machine's one conversion of Unicode to the PC's codes, for typed
// characters and outside texts, and its UTF-8 reading.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/cp437_glyphs.h"
#include "platform/machine/key_characters.h"
#include "platform/machine/utf8.h"
#include "typed_characters.h"

namespace vorline {
namespace {

// Both conversions are held against one table: the key a typed character gives, and the byte it
// gives in outside text.
TEST(TypedCharacters, EachEntersShowsAndReadsAsOnEveryHost) {
    for (const TypedCharacter& c : typed_characters) {
        SCOPED_TRACE(c.name);
        PcKey key = key_for_typed_character(c.code_point);
        // An entered code of 0 marks a character that typing refuses. Its byte in outside text is
        // still checked below.
        if (c.entered == 0) {
            EXPECT_EQ(key, refused_character_key);
        } else {
            // An accepted character carries scan code 0, and its code must draw the glyph listed
            // as shown.
            EXPECT_EQ(key, (PcKey{c.entered, 0x00}));
            EXPECT_EQ(cp437_code_point(c.entered), c.shown);
        }
        EXPECT_EQ(cp437_from_utf8(c.utf8), std::string(1, c.in_text));
    }
}

TEST(TypedCharacters, EveryGlyphReadsBackAsItsCode) {
    // 00h shows as a blank, which reads back as 20h.
    for (unsigned code = 1; code <= 0xFF; ++code) {
        auto back = cp437_from_unicode(cp437_code_point(static_cast<uint8_t>(code)));
        // Ends the test on a missing value, since the next line dereferences it.
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code);
    }
}

TEST(TypedCharacters, OutsideTextKeepsAsciiAndBytesThatAreNoUtf8) {
    struct Case {
        const char* name;
        std::string utf8, want;
    };
    // Bytes that are no UTF-8 pass through one for one, while a valid character without a PC code
    // becomes a single '?': F0 9F 98 80 shrinks to one byte.
    const Case cases[] = {
        {"ASCII and controls as they are", "a\x1b[2Jb\t", "a\x1b[2Jb\t"},
        {"a character beyond the first plane", "\xF0\x9F\x98\x80.", "?."},
        {"a lone continuation byte",
         "\x9B"
         "2J",
         "\x9B"
         "2J"},
        {"a sequence broken by ASCII", "\xC3x", "\xC3x"},
        {"a sequence cut at the end", "a\xE2\x82", "a\xE2\x82"},
        {"an overlong form", "\xC0\xAF", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_from_utf8(c.utf8), c.want) << c.name;
    }
}

}  // namespace
}  // namespace vorline
