/*
 * Converts text between UTF-16 and code page 437 or UTF-8 and reports no errors: what has no
 * counterpart is replaced or passed through. Both conversions out of UTF-16 step through
 * text_next_utf16, which expects i to be below the size.
 */
#include "platform/windows/windows_text.h"

#include <cstdint>

#include "platform/machine/cp437_glyphs.h"
#include "platform/machine/utf8.h"

namespace vorline {

char32_t text_next_utf16(std::u16string_view text, size_t& i) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        // i is already past the first half here, so the size check covers a high half at the end.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return c;
}

std::string text_cp437_from_utf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // Nothing beyond the first plane, and no half pair, has a code.
    for (size_t i = 0; i < text.size();) {
        std::optional<uint8_t> code = cp437_from_unicode(text_next_utf16(text, i));
        bytes.push_back(code ? static_cast<char>(*code) : '?');
    }
    return bytes;
}

std::string text_utf8_from_utf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Utf8Glyph g = encode_utf8(text_next_utf16(text, i));
        out.append(g.bytes, g.length);
    }
    return out;
}

std::u16string text_utf16_from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        Utf8Step step = decode_utf8(p, left);
        char32_t c = step.kind == Utf8Step::character ? step.code_point : 0xFFFD;
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D
            // and lower ten bits 0x200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        // The loop ends only if each step, bad input included, is at least one byte long.
        p += step.length;
        left -= step.length;
    }
    return out;
}

}  // namespace vorline
