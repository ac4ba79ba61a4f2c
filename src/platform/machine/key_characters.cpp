/*
 * Looks up a typed character's code and wraps it as a PC key.
 */
#include "platform/machine/key_characters.h"

#include "platform/machine/cp437_glyphs.h"

namespace vorline {

PcKey key_for_typed_character(uint32_t code_point) {
    std::optional<uint8_t> code = cp437_from_unicode(code_point);
    // 2022h gives 07h, a control code not listed as typed, so it is refused.
    if (!code || !typed_as_character(*code)) return refused_character_key;
    return {*code, 0x00};
}

}  // namespace vorline
