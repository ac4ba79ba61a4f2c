// Typed Unicode characters to the PC's code page 437.
#pragma once

#include <cstdint>

#include "platform/machine/pc_key.h"

namespace vorline {

// Given for a character the PC cannot enter (no code page 437 code, or
// invalid UTF-8): Ctrl-PrtSc, which no terminal sends and line entry refuses.
inline constexpr PcKey refused_character_key{0x00, 0x72};

// The key that enters the character, or refused_character_key when the PC
// has no code for it or its code would act as an editing key.
PcKey key_for_typed_character(uint32_t code_point);

}  // namespace vorline
