// The PC character set as the glyphs a terminal can show.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine/utf8.h"

namespace vorline {

// The Unicode character that shows a code page 437 code; 00h is a blank and
// the control codes are their PC pictures.
char32_t cp437_code_point(uint8_t code);
// The same as UTF-8 bytes.
const Utf8Glyph& cp437_utf8(uint8_t code);
// For terminals without UTF-8: the code itself when it is printable ASCII,
// a blank for the blank glyphs (00h, FFh), else '?'.
char cp437_ascii(uint8_t code);

// The code of a Unicode character, for every host alike: ASCII as itself,
// then the glyphs read backwards (the upper half before the pictures of the
// control codes), then other spellings of the same letters (beta for the
// sharp s). None when the PC has no code for it.
std::optional<uint8_t> cp437_from_unicode(char32_t code_point);

}  // namespace vorline
