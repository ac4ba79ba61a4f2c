#include "platform/machine/key_characters.h"

#include <cstddef>

#include "platform/machine/cp437_glyphs.h"

namespace vorline {
namespace {

// Other spellings of the same letters in the upper half.
struct Alias {
    uint16_t code_point;
    uint8_t character;
};
constexpr Alias aliases[] = {
    {0x03B2, 0xE1},  // beta for the sharp s
    {0x03BC, 0xE6},  // mu for the micro sign
    {0x2126, 0xEA},  // ohm sign for omega
    {0x2211, 0xE4},  // n-ary sum for sigma
};

// Control codes that line entry takes as characters; the others would edit
// the line, so their glyphs are refused instead.
bool entered_as_character(uint8_t code) {
    switch (code) {
        case 0x01:
        case 0x04:
        case 0x0F:
        case 0x10:
        case 0x11:
        case 0x13:
        case 0x16:
        case 0x17:
        case 0x18:
        case 0x19:
        case 0x1A:
            return true;
        default:
            return false;
    }
}

}  // namespace

PcKey key_for_typed_character(uint32_t code_point) {
    // The glyph table the screen draws with, read backwards.
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
        if (cp437_code_point(static_cast<uint8_t>(code)) == code_point) {
            return {static_cast<uint8_t>(code), 0x00};
        }
    }
    for (const Alias& alias : aliases) {
        if (alias.code_point == code_point) return {alias.character, 0x00};
    }
    if (cp437_code_point(0x7F) == code_point) return {0x7F, 0x00};
    for (uint8_t code = 1; code < 0x20; ++code) {
        if (cp437_code_point(code) == code_point) {
            return entered_as_character(code) ? PcKey{code, 0x00} : refused_character_key;
        }
    }
    return refused_character_key;
}

}  // namespace vorline
