#include "console/entry_keys.h"

#include <array>
#include <cstddef>

#include "platform/machine/key_characters.h"

namespace vorline {

namespace {

using F = EntryFunction;

constexpr EntryKey typed(uint8_t character) {
    return {KeyKind::character, F::nothing, character};
}
constexpr EntryKey edit(EntryFunction function) {
    return {KeyKind::function, function, 0};
}
constexpr EntryKey refused{KeyKind::refused, F::nothing, 0};
constexpr EntryKey ignored{KeyKind::ignored, F::nothing, 0};
constexpr EntryKey function_key{KeyKind::function_key, F::nothing, 0};

// Character codes 00h to 1Fh, typed or read.
constexpr EntryKey control_table[32] = {
    typed(0xFE),              // 00h, only from redirected input
    typed(0x01),              // Ctrl-A
    edit(F::word_left),       // Ctrl-B
    edit(F::break_entry),     // Ctrl-C
    typed(0x04),              // Ctrl-D
    edit(F::erase_to_end),    // Ctrl-E
    edit(F::word_right),      // Ctrl-F
    refused,                  // Ctrl-G
    edit(F::backspace),       // Backspace, Ctrl-H
    edit(F::tab),             // Tab, Ctrl-I
    edit(F::nothing),         // Ctrl-J
    edit(F::home),            // Ctrl-K
    refused,                  // Ctrl-L
    edit(F::enter),           // Enter, Ctrl-M
    edit(F::end),             // Ctrl-N
    typed(0x0F),              // Ctrl-O
    typed(0x10),              // Ctrl-P
    typed(0x11),              // Ctrl-Q
    edit(F::insert_toggle),   // Ctrl-R
    typed(0x13),              // Ctrl-S
    edit(F::key_row_toggle),  // Ctrl-T
    edit(F::erase_entry),     // Ctrl-U
    typed(0x16),              // Ctrl-V
    typed(0x17),              // Ctrl-W
    typed(0x18),              // Ctrl-X
    typed(0x19),              // Ctrl-Y
    typed(0x1A),              // Ctrl-Z
    edit(F::erase_entry),     // Esc
    edit(F::cursor_right),    // Ctrl-Backslash
    edit(F::cursor_left),     // Ctrl-Right bracket
    refused,                  // Ctrl-Caret
    refused,                  // Ctrl-Underscore
};

// The typed control codes are the machine's list, no more and no fewer.
constexpr bool control_table_types_the_machines_codes() {
    for (int code = 1; code < 32; ++code) {
        bool typed_here = control_table[code].kind == KeyKind::character;
        if (typed_here != typed_as_character(static_cast<uint8_t>(code))) return false;
        if (typed_here && control_table[code].character != code) return false;
    }
    return true;
}
static_assert(control_table_types_the_machines_codes());

// Keys that give character code 0, by scan code.
constexpr std::array<EntryKey, 256> build_scan_table() {
    std::array<EntryKey, 256> table{};
    auto set = [&table](int first, int last, EntryKey key) {
        for (int scan = first; scan <= last; ++scan) table[static_cast<size_t>(scan)] = key;
    };
    set(0x3B, 0x44, function_key);  // F1 to F10
    set(0x85, 0x86, function_key);  // F11, F12
    set(0x47, 0x47, edit(F::home));
    set(0x4F, 0x4F, edit(F::end));
    set(0x4B, 0x4B, edit(F::cursor_left));
    set(0x4D, 0x4D, edit(F::cursor_right));
    set(0x73, 0x73, edit(F::word_left));     // Ctrl-Left
    set(0x74, 0x74, edit(F::word_right));    // Ctrl-Right
    set(0x75, 0x75, edit(F::erase_to_end));  // Ctrl-End
    set(0x52, 0x52, edit(F::insert_toggle));
    set(0x53, 0x53, edit(F::delete_character));
    set(0x48, 0x48, refused);  // Up
    set(0x50, 0x50, refused);  // Down
    set(0x76, 0x77, refused);  // Ctrl-PgDn, Ctrl-Home
    set(0x10, 0x19, refused);  // Alt-Q to Alt-P
    set(0x1E, 0x26, refused);  // Alt-A to Alt-L
    set(0x2C, 0x32, refused);  // Alt-Z to Alt-M
    set(0x87, 0x8C, refused);  // F11, F12 with Shift, Ctrl or Alt
    set(0x03, 0x03, refused);  // Ctrl-2
    set(0x0F, 0x0F, refused);  // Shift-Tab
    set(0x49, 0x49, refused);  // PgUp
    set(0x51, 0x51, refused);  // PgDn
    set(0x72, 0x72, refused);  // Ctrl-PrtSc
    set(0x78, 0x84, refused);  // Alt-1 to Alt-Equals, Ctrl-PgUp
    set(0x54, 0x71, refused);  // F1 to F10 with Shift, Ctrl or Alt
    return table;
}

constexpr std::array<EntryKey, 256> scan_table = build_scan_table();

}  // namespace

EntryKey classify_keyboard_key(PcKey key, bool enhanced_keyboard) {
    uint8_t character = key.character;
    if (enhanced_keyboard && (character == 0xE0 || character == 0xF0) && key.scan != 0) {
        character = 0;
    }
    if (character == 0) {
        if (key.scan == 0) return edit(F::break_entry);  // Ctrl-Break
        return scan_table[key.scan];
    }
    if (character == 0xFD) return ignored;
    if (character < 0x20) return control_table[character];
    return typed(character);  // 7Fh too: Ctrl-Backspace
}

EntryKey classify_other_input_byte(uint8_t byte) {
    if (byte < 0x20) return control_table[byte];
    if (byte == 0xFE) return refused;  // 00h stands for it
    return typed(byte);
}

}  // namespace vorline
