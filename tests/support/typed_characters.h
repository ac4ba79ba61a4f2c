// Characters beyond ASCII as every host takes them: what typing one enters
// (0: refused with a bell), the glyph the screen then shows, and what it
// becomes in an outside text such as the environment. The same on every host.
#pragma once

#include <cstdint>

namespace vorline {

struct TypedCharacter {
    const char* name;
    char32_t code_point;
    const char* utf8;
    uint8_t entered;  // 0: refused
    char32_t shown;   // the glyph of the entered code
    char in_text;     // the code in an outside text
};

inline constexpr TypedCharacter typed_characters[] = {
    {"beta, the sharp s's other spelling", 0x03B2, "\xCE\xB2", 0xE1, 0x00DF, '\xE1'},
    {"bullet, the picture of the bell", 0x2022, "\xE2\x80\xA2", 0, 0, '\x07'},
    {"no-break space", 0x00A0, "\xC2\xA0", 0xFF, 0x00A0, '\xFF'},
    {"micro sign", 0x00B5, "\xC2\xB5", 0xE6, 0x00B5, '\xE6'},
    {"capital omega", 0x03A9, "\xCE\xA9", 0xEA, 0x03A9, '\xEA'},
    {"sharp s", 0x00DF, "\xC3\x9F", 0xE1, 0x00DF, '\xE1'},
    {"e acute", 0x00E9, "\xC3\xA9", 0x82, 0x00E9, '\x82'},
    {"euro sign, no code", 0x20AC, "\xE2\x82\xAC", 0, 0, '?'},
    {"Cyrillic zhe, no code", 0x0436, "\xD0\xB6", 0, 0, '?'},
    {"smiling face, a picture line entry takes", 0x263A, "\xE2\x98\xBA", 0x01, 0x263A, '\x01'},
};

}  // namespace vorline
