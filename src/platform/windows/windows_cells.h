// Text screen cells as console cells.
#pragma once

#include <cstdint>

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

// The console's attribute word has the PC attribute byte's layout: colour
// bits, intensity, and the blink bit where the console keeps the bright
// background.
constexpr uint16_t cells_attribute(uint8_t pc_attribute) {
    return pc_attribute;
}

inline char16_t cells_glyph(uint8_t code) {
    // Every glyph of the PC character set lies in the first plane.
    return static_cast<char16_t>(cp437_code_point(code));
}

}  // namespace vorline
