// What a key or an input byte means to line entry.
#pragma once

#include <cstdint>

#include "platform/machine/pc_key.h"

namespace vorline {

// In the order in which the function table lists them.
enum class EntryFunction : uint8_t {
    word_left,
    break_entry,
    erase_to_end,
    word_right,
    nothing,
    home,
    enter,
    end,
    erase_entry,
    cursor_right,
    cursor_left,
    backspace,
    tab,
    insert_toggle,
    key_row_toggle,
    delete_character,
};

enum class KeyKind : uint8_t { character, function, function_key, refused, ignored };

struct EntryKey {
    KeyKind kind = KeyKind::ignored;
    EntryFunction function = EntryFunction::nothing;
    uint8_t character = 0;  // for KeyKind::character
};

// A key from the console keyboard. With the enhanced keyboard a character
// code E0h or F0h with a scan code is a grey key without a character code.
EntryKey classify_keyboard_key(PcKey key, bool enhanced_keyboard);
// A byte of redirected standard input that is typed as itself: all from 20h
// but FEh, which 00h stands for. In the header: it is asked once a byte.
constexpr bool input_byte_is_itself(uint8_t byte) {
    return byte >= 0x20 && byte != 0xFE;
}
// Any other byte of redirected standard input.
EntryKey classify_other_input_byte(uint8_t byte);
// A byte of redirected standard input.
inline EntryKey classify_input_byte(uint8_t byte) {
    if (input_byte_is_itself(byte)) return {KeyKind::character, EntryFunction::nothing, byte};
    return classify_other_input_byte(byte);
}

}  // namespace vorline
