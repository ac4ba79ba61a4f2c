// Windows' UTF-16 texts as the PC's code page 437 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorline {

// The character at i, a surrogate pair joined; half a pair alone is itself.
// i moves past it.
char32_t next_utf16(std::u16string_view text, size_t& i);

// Each character as its code page 437 code; one without a code (or half of a
// surrogate pair) as '?'.
std::string cp437_from_utf16(std::u16string_view text);

}  // namespace vorline
