// Typed Unicode characters to the PC's code page 437.
#pragma once

#include <cstdint>

#include "platform/machine/pc_key.h"

namespace vorline {

// The control codes that line entry takes as characters when typed; the
// others edit the line (or are refused), so their glyphs are not typed.
inline constexpr uint8_t typed_control_codes[] = {0x01, 0x04, 0x0F, 0x10, 0x11, 0x13,
                                                  0x16, 0x17, 0x18, 0x19, 0x1A};
constexpr bool typed_as_character(uint8_t code) {
    if (code >= 0x20) return true;
    for (uint8_t typed : typed_control_codes) {
        if (typed == code) return true;
    }
    return false;
}

// Given for a character the PC cannot enter (no code page 437 code, or
// invalid UTF-8): Ctrl-PrtSc, which no terminal sends and line entry refuses.
inline constexpr PcKey refused_character_key{0x00, 0x72};

// The key that enters the character, or refused_character_key when the PC
// has no code for it or its code would act as an editing key.
PcKey key_for_typed_character(uint32_t code_point);

}  // namespace vorline
