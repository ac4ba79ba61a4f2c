/*
 * Checks the three views of a code page 437 byte: its Unicode code point, its UTF-8 bytes and its
 * plain ASCII substitute. The upper half is compared with iconv, and the control codes, for which
 * the PC has pictures, with a table written by hand. Two further tests go over the limits of the
 * output: no code may yield a control character, and ASCII mode may yield only printable ASCII.
 */
#include "platform/machine/cp437_glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace vorline {
namespace {

std::string utf8_of(uint8_t code) {
    const Utf8Glyph& g = cp437_utf8(code);
    return std::string(g.bytes, g.length);
}

// The C library's own code page 437 table is the reference for 80h..FFh.
TEST(Cp437Glyphs, UpperHalfMatchesTheSystemCodePageTable) {
    iconv_t convert = iconv_open("UTF-8", "CP437");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    // An int, since a uint8_t would wrap from 0xFF to 0 and the loop would not end.
    for (int code = 0x80; code <= 0xFF; ++code) {
        char in = static_cast<char>(code);
        char out[8] = {};
        // iconv moves both pointers and lowers both counts, so they are set up anew for each code.
        char* in_p = &in;
        char* out_p = out;
        size_t in_left = 1;
        size_t out_left = sizeof out;
        ASSERT_NE(iconv(convert, &in_p, &in_left, &out_p, &out_left), static_cast<size_t>(-1));
        // out_p now stands behind the last byte written, which gives the length of the result.
        EXPECT_EQ(utf8_of(static_cast<uint8_t>(code)), std::string(out, out_p)) << std::hex << code;
    }
    iconv_close(convert);
}

TEST(Cp437Glyphs, ControlCodesShowTheirPcPictures) {
    struct Case {
        uint8_t code;
        char32_t code_point;
        const char* utf8;
    };
    const Case cases[] = {
        {0x00, U' ', " "},      {0x01, U'\u263A', "☺"},      {0x07, U'\u2022', "•"},
        {0x08, U'\u25D8', "◘"}, {0x0A, U'\u25D9', "◙"},      {0x0D, U'\u266A', "♪"},
        {0x1B, U'\u2190', "←"}, {0x1F, U'\u25BC', "▼"},      {0x7F, U'\u2302', "⌂"},
        {0x9B, U'\u00A2', "¢"}, {0xFF, U'\u00A0', "\u00A0"}, {0x41, U'A', "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(cp437_code_point(c.code)),
                  static_cast<uint32_t>(c.code_point))
            << std::hex << int(c.code);
        EXPECT_EQ(utf8_of(c.code), c.utf8) << std::hex << int(c.code);
    }
}

TEST(Cp437Glyphs, NoCodeGivesAControlCharacter) {
    for (int code = 0; code < 256; ++code) {
        uint32_t cp = cp437_code_point(static_cast<uint8_t>(code));
        // Excludes 00h..1Fh, 7Fh and 80h..9Fh. U+00A0, the code point of FFh, is the first one
        // allowed again.
        EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << std::hex << code;
        char a = cp437_ascii(static_cast<uint8_t>(code));
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << std::hex << code;
    }
}

TEST(Cp437Glyphs, AsciiModeKeepsPrintableAsciiAndMarksTheRest) {
    EXPECT_EQ(cp437_ascii('A'), 'A');
    EXPECT_EQ(cp437_ascii('~'), '~');
    // 00h and FFh look blank on the PC, so they become a space and not a question mark.
    EXPECT_EQ(cp437_ascii(0x00), ' ');
    EXPECT_EQ(cp437_ascii(0xFF), ' ');
    for (uint8_t code : {0x01, 0x07, 0x1B, 0x7F, 0x80, 0x9B, 0xC4, 0xFE}) {
        EXPECT_EQ(cp437_ascii(code), '?') << std::hex << int(code);
    }
}

}  // namespace
}  // namespace vorline
