#include "platform/windows/windows_text.h"

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

char32_t next_utf16(std::u16string_view text, size_t& i) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return c;
}

std::string cp437_from_utf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // Nothing beyond the first plane, and no half pair, has a code.
    for (size_t i = 0; i < text.size();) {
        std::optional<uint8_t> code = cp437_from_unicode(next_utf16(text, i));
        bytes.push_back(code ? static_cast<char>(*code) : '?');
    }
    return bytes;
}

}  // namespace vorline
