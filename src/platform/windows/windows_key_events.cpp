#include "platform/windows/windows_key_events.h"

#include "platform/machine/key_characters.h"
#include "platform/machine/pc_keyboard.h"

namespace vorline {

namespace {

namespace state = console_key_state;
namespace vk = virtual_keys;

// The grey keys and the keypad's own, by virtual key.
struct NavigationKey {
    uint16_t virtual_key;
    NamedKey name;
};
constexpr NavigationKey navigation_keys[] = {
    {vk::up, NamedKey::up},         {vk::down, NamedKey::down},      {vk::right, NamedKey::right},
    {vk::left, NamedKey::left},     {vk::home, NamedKey::home},      {vk::end, NamedKey::end},
    {vk::prior, NamedKey::page_up}, {vk::next, NamedKey::page_down}, {vk::insert, NamedKey::insert},
    {vk::del, NamedKey::del},       {0x0C, NamedKey::begin},  // keypad 5 without Num Lock
};

// Keys whose character does not follow from the event's: by virtual key,
// with the grey (enhanced) variant told apart.
struct Special {
    uint16_t virtual_key;
    bool grey;
    SpecialKey name;
};
constexpr Special special_keys[] = {
    {vk::enter, false, SpecialKey::enter},
    {vk::enter, true, SpecialKey::keypad_enter},
    {vk::back, false, SpecialKey::backspace},
    {vk::tab, false, SpecialKey::tab},
    {vk::escape, false, SpecialKey::escape},
    {vk::space, false, SpecialKey::space},
    {vk::multiply, false, SpecialKey::keypad_multiply},
    {vk::subtract, false, SpecialKey::keypad_subtract},
    {vk::add, false, SpecialKey::keypad_add},
    {vk::divide, true, SpecialKey::keypad_divide},
};

// Scan codes of the US keyboard by the ASCII character, for events that
// carry none.
uint8_t us_scan_for(char16_t character) {
    return character < 0x80 ? ascii_scan_code(static_cast<uint8_t>(character)) : 0;
}

bool is_modifier_alone(uint16_t virtual_key) {
    switch (virtual_key) {
        case vk::shift:
        case vk::control:
        case vk::menu:
        case vk::capital:
        case vk::num_lock:
        case vk::scroll:
        case vk::pause:
        case vk::cancel:  // Ctrl-Break: the control handler reports it
            return true;
        default:
            return false;
    }
}

KeyEventResult give(PcKey value, PcKey& key) {
    if (value.character == 0 && value.scan == 0) return KeyEventResult::none;
    key = value;
    return KeyEventResult::key;
}

// A character the record carries, entered as typed: ASCII with the key's
// scan code (the US keyboard's where the record has none), the rest as the
// machine converts it.
KeyEventResult typed_character(char16_t character, uint8_t scan, PcKey& key) {
    if (character >= 0xD800 && character <= 0xDBFF) return KeyEventResult::none;  // half a pair
    if (character >= 0xDC00 && character <= 0xDFFF) return give(refused_character_key, key);
    if (character >= 0x80) return give(key_for_typed_character(character), key);
    if (scan == 0) scan = us_scan_for(character);
    return give({static_cast<uint8_t>(character), scan}, key);
}

bool printable(char16_t character) {
    return character >= 0x20 && character != 0x7F;
}

}  // namespace

KeyEventResult key_events_pc_key(const ConsoleKeyEvent& event, PcKey& key) {
    // Alt with keypad digits: the console composes the code itself and hands
    // the character over when Alt goes up. The BIOS gives such a code with
    // scan code 00h.
    if (!event.key_down && event.virtual_key == vk::menu && event.character != 0) {
        if (event.character < 0x80) return give({static_cast<uint8_t>(event.character), 0}, key);
        return typed_character(event.character, 0, key);
    }
    if (!event.key_down || is_modifier_alone(event.virtual_key)) return KeyEventResult::none;
    uint32_t s = event.control_state;
    KeyModifiers m;
    m.shift = (s & state::shift) != 0;
    m.ctrl = (s & (state::left_ctrl | state::right_ctrl)) != 0;
    m.alt = (s & (state::left_alt | state::right_alt)) != 0;
    bool grey = (s & state::enhanced) != 0;
    uint16_t v = event.virtual_key;
    char16_t c = event.character;
    // A printable character typed without Ctrl and Alt, or with both: AltGr
    // comes as Ctrl with Alt, from either side.
    bool types = printable(c) && m.ctrl == m.alt;

    if (v >= vk::f1 && v <= vk::f12) {
        auto name = static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (v - vk::f1));
        return give(named_key(name, m), key);
    }
    for (const NavigationKey& n : navigation_keys) {
        if (n.virtual_key != v) continue;
        uint8_t scan = named_key(n.name, m).scan;
        // The grey keys give E0h where the keypad's give 00h; with Alt both give 00h.
        if (grey) return give({m.alt ? uint8_t{0x00} : uint8_t{0xE0}, scan}, key);
        return m.alt ? KeyEventResult::none : give({0x00, scan}, key);
    }
    for (const Special& k : special_keys) {
        if (k.virtual_key != v || k.grey != grey) continue;
        // A layout's other blank (no-break space) is its character.
        if (v == vk::space && types && c != u' ') return typed_character(c, event.scan, key);
        return give(special_key(k.name, m), key);
    }
    // Keypad digits with Num Lock; Alt with them composes a code, not a key.
    if (v >= vk::numpad0 && v <= vk::decimal && v != vk::multiply && v != vk::add &&
        v != vk::subtract) {
        if (m.alt || m.ctrl || c == 0) return KeyEventResult::none;
        return typed_character(c, event.scan, key);
    }

    uint8_t scan = event.scan != 0 ? event.scan : us_scan_for(c);
    if (types) return typed_character(c, scan, key);
    // A character with neither Ctrl nor Alt that is no printable one: a
    // control code sent as a character (VK_PACKET) is typed as such.
    if (c != 0 && !m.ctrl && !m.alt) return typed_character(c, scan, key);
    if (m.alt) {
        if (c == 0 && scan == 0) return KeyEventResult::none;
        return give(alt_key(scan), key);
    }
    // A key that types nothing (a dead key, or no character on this layout).
    if (!m.ctrl) return KeyEventResult::none;
    // Ctrl: the control code the event carries, or Ctrl-2's 00h.
    if ((c >= 0x01 && c < 0x20) || c == 0x7F) return give({static_cast<uint8_t>(c), scan}, key);
    if (scan == 0x03) return give({0x00, 0x03}, key);
    if (c == 0 && v >= 'A' && v <= 'Z') return give({static_cast<uint8_t>(v - 'A' + 1), scan}, key);
    return KeyEventResult::none;
}

}  // namespace vorline
