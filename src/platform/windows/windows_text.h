// Windows' UTF-16 texts as the PC's code page 437 bytes and as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorline {

// The character at i, a surrogate pair joined; half a pair alone is itself.
// i moves past it.
char32_t text_next_utf16(std::u16string_view text, size_t& i);

// Each character as its code page 437 code; one without a code (or half of a
// surrogate pair) as '?'.
std::string text_cp437_from_utf16(std::u16string_view text);

// UTF-16 as UTF-8. Half a surrogate pair becomes the three bytes it would
// be, which no UTF-8 reader takes: a report shows them as bytes.
std::string text_utf8_from_utf16(std::u16string_view text);
// UTF-8 as UTF-16 by the machine's decoder; what is no UTF-8 as U+FFFD.
std::u16string text_utf16_from_utf8(std::string_view text);

}  // namespace vorline
