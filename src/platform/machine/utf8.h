// UTF-8 from outside (typed bytes, a page's text, the environment), read
// one way on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorline {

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
