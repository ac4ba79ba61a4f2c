/*
 * Turns code page 437 codes into Unicode, UTF-8 or plain ASCII, and Unicode characters back into
 * codes. code_point_of joins the two glyph tables with ASCII, and the UTF-8 table is built from it
 * at compile time, so both forms show the same glyph. The way back searches the same glyph tables,
 * then a short list of aliases.
 */
#include "platform/machine/cp437_glyphs.h"

#include <array>

namespace vorline {

namespace {

// clang-format off
constexpr char32_t control_pictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
};

constexpr char32_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};
// clang-format on

constexpr char32_t code_point_of(unsigned code) {
    if (code < 0x20) return control_pictures[code];
    // Tested before the ASCII range below, which would otherwise return 7Fh as itself.
    if (code == 0x7F) return 0x2302;
    if (code < 0x80) return code;
    return upper_half[code - 0x80];
}

// Writes at most three bytes, enough up to FFFFh and so for every glyph here. 00E9h becomes C3h
// A9h; 2588h becomes E2h 96h 88h.
constexpr Utf8Glyph encode(char32_t c) {
    Utf8Glyph g{};
    if (c < 0x80) {
        g.bytes[0] = static_cast<char>(c);
        g.length = 1;
    } else if (c < 0x800) {
        g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 2;
    } else {
        g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 3;
    }
    return g;
}

constexpr std::array<Utf8Glyph, 256> utf8_table = [] {
    std::array<Utf8Glyph, 256> table{};
    for (unsigned code = 0; code < 256; ++code) table[code] = encode(code_point_of(code));
    return table;
}();

}  // namespace

char32_t cp437_code_point(uint8_t code) {
    return code_point_of(code);
}

// The reference is to a constant table and stays valid for the whole run.
const Utf8Glyph& cp437_utf8(uint8_t code) {
    return utf8_table[code];
}

char cp437_ascii(uint8_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    if (code == 0x00 || code == 0xFF) return ' ';
    return '?';
}

namespace {

// Other spellings of the same letters in the upper half.
struct Alias {
    char32_t code_point;
    uint8_t code;
};
// These count only on the way back: 03B2h gives E1h, but E1h still shows as 00DFh.
constexpr Alias aliases[] = {
    {0x03B2, 0xE1},  // beta for the sharp s
    {0x03BC, 0xE6},  // mu for the micro sign
    {0x2126, 0xEA},  // ohm sign for omega
    {0x2211, 0xE4},  // n-ary sum for sigma
};

}  // namespace

std::optional<uint8_t> cp437_from_unicode(char32_t code_point) {
    // Control characters and 7Fh return here as themselves: 0Dh gives 0Dh, while its picture 266Ah
    // gives 0Dh through the search below.
    if (code_point < 0x80) return static_cast<uint8_t>(code_point);
    // The counter is wider than a byte because a uint8_t could never pass FFh and end the loop.
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
        if (upper_half[code - 0x80] == code_point) return static_cast<uint8_t>(code);
    }
    // Starts at 1: the entry for 00h is a space, which the ASCII test has already answered with
    // 20h.
    for (unsigned code = 1; code < 0x20; ++code) {
        if (control_pictures[code] == code_point) return static_cast<uint8_t>(code);
    }
    // The glyph of 7Fh, 2302h, stands in neither table and needs its own test.
    if (code_point == cp437_code_point(0x7F)) return 0x7F;
    for (const Alias& alias : aliases) {
        if (alias.code_point == code_point) return alias.code;
    }
    return std::nullopt;
}

}  // namespace vorline
