// The PC keyboard's own codes: the scan codes its keys give with and without
// Shift, Ctrl and Alt. Every host that turns its keys into PC keys reads them
// here.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/pc_key.h"

namespace vorline {

// clang-format off
enum class NamedKey : uint8_t {
    up, down, right, left, home, end, page_up, page_down, insert, del, begin, back_tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12
};
// clang-format on

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key without a character code, as the BIOS gives it with the modifiers.
PcKey named_key(NamedKey name, KeyModifiers modifiers);

// Keys whose character does not follow from the layout's: the keypad's grey
// Enter and / are the enhanced keyboard's.
enum class SpecialKey : uint8_t {
    enter,
    keypad_enter,
    backspace,
    tab,
    escape,
    space,
    keypad_multiply,
    keypad_subtract,
    keypad_add,
    keypad_divide
};

// The key as the BIOS gives it with the modifiers.
PcKey special_key(SpecialKey name, KeyModifiers modifiers);

// Alt with a key, by its scan code: no character, and the digit row's own
// codes (Alt-1 .. Alt-= are 78h..83h).
constexpr PcKey alt_key(uint8_t scan) {
    return {0x00, static_cast<uint8_t>(scan >= 0x02 && scan <= 0x0D ? scan + 0x76 : scan)};
}

// The 102-key keyboard's key between left Shift and Z, which the US
// keyboard lacks.
inline constexpr uint8_t intl_backslash_scan = 0x56;

namespace pc_keyboard_detail {

// Scan codes of the US keyboard, by the ASCII character the key types.
constexpr std::array<uint8_t, 128> make_ascii_scan_codes() {
    std::array<uint8_t, 128> scans{};
    struct Row {
        uint8_t first_scan;
        const char* plain;
        const char* shifted;
    };
    const Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
        {0x39, " ", " "},
    };
    for (const Row& row : rows) {
        for (int i = 0; row.plain[i] != 0; ++i) {
            scans[static_cast<uint8_t>(row.plain[i])] = static_cast<uint8_t>(row.first_scan + i);
            scans[static_cast<uint8_t>(row.shifted[i])] = static_cast<uint8_t>(row.first_scan + i);
        }
    }
    return scans;
}
inline constexpr std::array<uint8_t, 128> ascii_scan_codes = make_ascii_scan_codes();

}  // namespace pc_keyboard_detail

// The scan code of the US keyboard's key that types an ASCII character; 0
// for a character no key types alone (a control code, DEL).
inline uint8_t ascii_scan_code(uint8_t character) {
    return pc_keyboard_detail::ascii_scan_codes[character & 0x7F];
}

}  // namespace vorline
