// The PC character set as the glyphs a terminal can show.
#pragma once

#include <cstdint>

namespace vorline {

struct Utf8Glyph {
    char bytes[4];
    uint8_t length;
};

// The Unicode character that shows a code page 437 code; 00h is a blank and
// the control codes are their PC pictures.
char32_t cp437_code_point(uint8_t code);
// The same as UTF-8 bytes.
const Utf8Glyph& cp437_utf8(uint8_t code);
// For terminals without UTF-8: the code itself when it is printable ASCII,
// a blank for the blank glyphs (00h, FFh), else '?'.
char cp437_ascii(uint8_t code);

}  // namespace vorline
