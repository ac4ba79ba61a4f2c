#include "platform/windows/windows_text.h"

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

std::string cp437_from_utf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;  // no character beyond the first plane has a code
            bytes.push_back('?');
            continue;
        }
        std::optional<uint8_t> code;
        if (c < 0xD800 || c > 0xDFFF) code = cp437_from_unicode(c);
        bytes.push_back(code ? static_cast<char>(*code) : '?');
    }
    return bytes;
}

}  // namespace vorline
