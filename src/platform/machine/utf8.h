// UTF-8 from outside (typed bytes, a page's text, the environment), read
// one way on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorline {

// One character's UTF-8 bytes.
struct Utf8Glyph {
    char bytes[4];
    uint8_t length;
};

constexpr Utf8Glyph encode_utf8(char32_t c) {
    Utf8Glyph g{};
    if (c < 0x80) {
        g.bytes[0] = static_cast<char>(c);
        g.length = 1;
    } else if (c < 0x800) {
        g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 2;
    } else if (c < 0x10000) {
        g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 3;
    } else {
        g.bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        g.bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        g.bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        g.bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        g.length = 4;
    }
    return g;
}

struct Utf8Step {
    // invalid: the first length bytes are no character (a bad lead, or a
    // sequence broken by the byte after them, which starts afresh);
    // incomplete: every byte given is valid so far, more are needed.
    enum Kind : uint8_t { character, invalid, incomplete } kind = invalid;
    char32_t code_point = 0;
    size_t length = 1;
};

// The character at the front of count (> 0) bytes. Overlong forms,
// surrogates and values past 10FFFFh are invalid.
Utf8Step decode_utf8(const uint8_t* bytes, size_t count);

// An outside text as the PC's bytes: each character as its code page 437
// code, '?' for one without a code. Bytes that are no UTF-8 are taken as the
// PC's own codes, as a byte string set for the PC would mean them.
std::string cp437_from_utf8(std::string_view text);

}  // namespace vorline
