#include "platform/windows/windows_text.h"

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

namespace {

char cp437_code_for(char32_t code_point) {
    if (code_point < 0x80) return static_cast<char>(code_point);
    // The upper half, then the pictures of the control codes.
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
        if (cp437_code_point(static_cast<uint8_t>(code)) == code_point) {
            return static_cast<char>(code);
        }
    }
    for (unsigned code = 0x01; code < 0x80; ++code) {
        if (cp437_code_point(static_cast<uint8_t>(code)) == code_point) {
            return static_cast<char>(code);
        }
    }
    return '?';
}

}  // namespace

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
        bytes.push_back(c >= 0xD800 && c <= 0xDFFF ? '?' : cp437_code_for(c));
    }
    return bytes;
}

}  // namespace vorline
