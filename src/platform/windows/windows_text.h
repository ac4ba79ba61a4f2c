// Windows' UTF-16 texts as the PC's code page 437 bytes.
#pragma once

#include <string>
#include <string_view>

namespace vorline {

// Each character as its code page 437 code; one without a code (or half of a
// surrogate pair) as '?'.
std::string cp437_from_utf16(std::u16string_view text);

}  // namespace vorline
