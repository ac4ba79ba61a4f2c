// Typed Unicode characters to the PC's code page 437.
#pragma once

#include <cstdint>

#include "platform/pc_key.h"

namespace vorline {

// The key that enters the character, or refused_character_key when the PC
// has no code for it or its code would act as an editing key.
PcKey key_for_typed_character(uint32_t code_point);

}  // namespace vorline
