// How the terminal renderers put a screen code on the terminal: the code it
// shows as, and that code's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

// Codes that look the same are the same: 00h is a blank like 20h, and
// without UTF-8 every code is its ASCII stand-in.
inline uint8_t drawn_character(uint8_t code, bool utf8) {
    if (!utf8) return static_cast<uint8_t>(cp437_ascii(code));
    return code == 0x00 ? ' ' : code;
}

// A drawn code's bytes: UTF-8, or the ASCII code itself.
inline void append_glyph(std::string& out, bool utf8, uint8_t drawn) {
    if (!utf8) {
        out.push_back(static_cast<char>(drawn));
        return;
    }
    const Utf8Glyph& glyph = cp437_utf8(drawn);
    out.append(glyph.bytes, glyph.length);
}

}  // namespace vorline
