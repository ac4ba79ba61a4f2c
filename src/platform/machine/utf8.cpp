/*
 * Decodes UTF-8 one step at a time and turns whole texts into code page 437 bytes. cp437_from_utf8
 * calls decode_utf8 on what is left and moves on by the step's length, which is at least 1, so the
 * loop ends on broken input too.
 */
#include "platform/machine/utf8.h"

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

Utf8Step decode_utf8(const uint8_t* bytes, size_t count) {
    uint8_t lead = bytes[0];
    if (lead < 0x80) return {Utf8Step::character, lead, 1};
    size_t length;
    char32_t code_point;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code_point = lead & 0x07;
    } else {
        return {Utf8Step::invalid, 0, 1};
    }
    // The second byte also rules out overlong forms, surrogates and values past 10FFFFh.
    uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (size_t i = 1; i < length; ++i) {
        if (i >= count) return {Utf8Step::incomplete, 0, i};
        uint8_t byte = bytes[i];
        // The offending byte is left out of the length, so the next step can read it as a lead.
        if (byte < low || byte > high) return {Utf8Step::invalid, 0, i};
        // E2 82 AC: 2, then 2 << 6 | 2 = 82h, then 82h << 6 | 2Ch = 20ACh.
        code_point = code_point << 6 | (byte & 0x3F);
        low = 0x80, high = 0xBF;
    }
    return {Utf8Step::character, code_point, length};
}

std::string cp437_from_utf8(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        Utf8Step step = decode_utf8(p, left);
        if (step.kind == Utf8Step::character) {
            std::optional<uint8_t> code = cp437_from_unicode(step.code_point);
            bytes.push_back(code ? static_cast<char>(*code) : '?');
        } else {
            // A sequence cut off by the end of the text also lands here, its bytes kept as they
            // are.
            bytes.append(reinterpret_cast<const char*>(p), step.length);
        }
        p += step.length;
        left -= step.length;
    }
    return bytes;
}

}  // namespace vorline
