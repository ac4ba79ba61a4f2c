#include "platform/browser/browser_key_events.h"

#include "platform/machine/key_characters.h"
#include "platform/machine/pc_keyboard.h"

namespace vorline {

namespace {

namespace mod = browser_modifiers;

// The keys without a character, by KeyboardEvent.key.
struct Named {
    std::u32string_view key;
    NamedKey name;
};
constexpr Named named_keys[] = {
    {U"ArrowUp", NamedKey::up},
    {U"ArrowDown", NamedKey::down},
    {U"ArrowRight", NamedKey::right},
    {U"ArrowLeft", NamedKey::left},
    {U"Home", NamedKey::home},
    {U"End", NamedKey::end},
    {U"PageUp", NamedKey::page_up},
    {U"PageDown", NamedKey::page_down},
    {U"Insert", NamedKey::insert},
    {U"Delete", NamedKey::del},
    {U"Clear", NamedKey::begin},
    {U"F1", NamedKey::f1},
    {U"F2", NamedKey::f2},
    {U"F3", NamedKey::f3},
    {U"F4", NamedKey::f4},
    {U"F5", NamedKey::f5},
    {U"F6", NamedKey::f6},
    {U"F7", NamedKey::f7},
    {U"F8", NamedKey::f8},
    {U"F9", NamedKey::f9},
    {U"F10", NamedKey::f10},
    {U"F11", NamedKey::f11},
    {U"F12", NamedKey::f12},
};

bool is_function_key(NamedKey name) {
    return name >= NamedKey::f1;
}

// Keys by KeyboardEvent.code whose character does not follow from the
// layout's.
struct Special {
    std::string_view code;
    SpecialKey name;
    std::u32string_view key = {};  // for events without a code (on-screen keyboards)
};
constexpr Special special_keys[] = {
    {"Enter", SpecialKey::enter, U"Enter"},
    {"NumpadEnter", SpecialKey::keypad_enter},
    {"Backspace", SpecialKey::backspace, U"Backspace"},
    {"Tab", SpecialKey::tab, U"Tab"},
    {"Escape", SpecialKey::escape, U"Escape"},
    {"Space", SpecialKey::space},
    {"NumpadMultiply", SpecialKey::keypad_multiply},
    {"NumpadSubtract", SpecialKey::keypad_subtract},
    {"NumpadAdd", SpecialKey::keypad_add},
    {"NumpadDivide", SpecialKey::keypad_divide},
};

// The keypad's digits and point, whose scan codes are those of the keys they
// are without Num Lock.
struct Keypad {
    std::string_view code;
    NamedKey without_num_lock;
};
constexpr Keypad keypad_keys[] = {
    {"Numpad0", NamedKey::insert},    {"Numpad1", NamedKey::end},
    {"Numpad2", NamedKey::down},      {"Numpad3", NamedKey::page_down},
    {"Numpad4", NamedKey::left},      {"Numpad5", NamedKey::begin},
    {"Numpad6", NamedKey::right},     {"Numpad7", NamedKey::home},
    {"Numpad8", NamedKey::up},        {"Numpad9", NamedKey::page_up},
    {"NumpadDecimal", NamedKey::del},
};

// The browser's own ways to its address bar, menu, tabs and history, which
// the line editor only refuses or ignores: the browser's. Ctrl-W and Ctrl-N
// (a tab closed, a window opened) no page can keep.
struct BrowserChord {
    std::string_view code;
    bool ctrl;
    bool alt;
};
constexpr BrowserChord browser_chords[] = {
    {"KeyL", true, false},     {"KeyD", false, true},      {"KeyF", false, true},
    {"KeyE", false, true},     {"Tab", true, false},       {"PageUp", true, false},
    {"PageDown", true, false}, {"ArrowLeft", false, true}, {"ArrowRight", false, true},
    {"Home", false, true},     {"KeyW", true, false},      {"KeyN", true, false},
};

bool is_browser_chord(std::string_view code, const KeyModifiers& m) {
    for (const BrowserChord& chord : browser_chords) {
        if (chord.code == code && chord.ctrl == m.ctrl && chord.alt == m.alt) return true;
    }
    return false;
}

// The codes of the keys that type characters are named after their US
// legends: the US character of the physical key, or 0.
char us_character(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<char>(code[3] - 'A' + 'a');
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return code[5];
    }
    struct Legend {
        std::string_view code;
        char character;
    };
    constexpr Legend legends[] = {
        {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
        {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Backquote", '`'},
        {"Comma", ','},      {"Period", '.'},    {"Slash", '/'},
    };
    for (const Legend& legend : legends) {
        if (legend.code == code) return legend.character;
    }
    return 0;
}

uint8_t physical_scan(std::string_view code) {
    if (code == "IntlBackslash") return intl_backslash_scan;
    char us = us_character(code);
    return us != 0 ? ascii_scan_code(static_cast<uint8_t>(us)) : 0;
}

bool is_ascii_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A letter of some script, roughly: what a layout puts on a letter key,
// where AltGr gives symbols, currency signs and the like.
bool is_script_letter(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F);
}

char32_t lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// With Ctrl or Alt the PC gives the physical key: a character outside ASCII
// (a Cyrillic or Greek layout's) stands for the key's US character.
char32_t control_character(char32_t c, std::string_view code) {
    if (c < 0x80) return lower(c);
    char us = us_character(code);
    return static_cast<char32_t>(us);
}

// Ctrl and Alt without the AltGraph state may still be AltGr (Windows sends
// both): a character the key does not give alone was made by AltGr. Letters
// and digits are always the key's own.
bool made_by_alt_gr(char32_t c, uint8_t scan) {
    if (c < 0x80) {
        if (is_ascii_letter(c) || (c >= '0' && c <= '9')) return false;
        return scan != 0 && ascii_scan_code(static_cast<uint8_t>(c)) != scan;
    }
    return !is_script_letter(c);
}

// A typed character: its code page 437 code, ASCII with the scan code of its
// key (the event's, else the US keyboard's). Beyond ASCII no key of the PC
// types it, so no scan code, as on every host (a picture too: U+263A is 01h).
PcKey typed(char32_t c, uint8_t scan) {
    PcKey key = key_for_typed_character(c);
    if (key == refused_character_key || c >= 0x80) return key;
    key.scan = scan != 0 ? scan : ascii_scan_code(key.character);
    return key;
}

BrowserKeyResult give(PcKey value, PcKey& key) {
    key = value;
    return BrowserKeyResult::key;
}

// c is ASCII or 0: control_character's.
BrowserKeyResult ctrl_key(char32_t c, uint8_t scan, PcKey& key) {
    if (scan == 0) scan = ascii_scan_code(static_cast<uint8_t>(c));
    if (c >= 'a' && c <= 'z') {
        PcKey control{static_cast<uint8_t>(c - 'a' + 1), scan};
        key = control;
        if (c == 'v') return BrowserKeyResult::paste;
        if (c == 'c') return BrowserKeyResult::copy;
        return BrowserKeyResult::key;
    }
    switch (c) {
        case '2':
        case '@':
            return give({0x00, 0x03}, key);
        case '[':
            return give({0x1B, scan}, key);
        case '\\':
            return give({0x1C, scan}, key);
        case ']':
            return give({0x1D, scan}, key);
        case '6':
        case '^':
            return give({0x1E, scan}, key);
        case '-':
        case '_':
            return give({0x1F, scan}, key);
        default:
            return BrowserKeyResult::browser;  // Ctrl-1, Ctrl-=: the browser's
    }
}

// c is ASCII or 0: control_character's.
BrowserKeyResult alt_with(char32_t c, uint8_t scan, PcKey& key) {
    if (scan == 0) scan = ascii_scan_code(static_cast<uint8_t>(c));
    if (scan == 0) return BrowserKeyResult::browser;
    return give(alt_key(scan), key);
}

}  // namespace

BrowserKeyResult key_events_pc_key(const BrowserKeyEvent& event, PcKey& key) {
    uint32_t s = event.modifiers;
    // Command belongs to the Mac and the browser; input methods keep their keys.
    if (event.is_composing || (s & mod::meta) != 0) return BrowserKeyResult::browser;
    bool alt_graph = (s & mod::alt_graph) != 0;
    KeyModifiers m;
    m.shift = (s & mod::shift) != 0;
    m.ctrl = (s & mod::ctrl) != 0 && !alt_graph;
    m.alt = (s & mod::alt) != 0 && !alt_graph;
    std::u32string_view k = event.key;
    std::string_view code = event.code;

    if (is_browser_chord(code, m)) return BrowserKeyResult::browser;
    if (k == U"Cancel" || (m.ctrl && (code == "Pause" || code == "ScrollLock"))) {
        return give({0x00, 0x00}, key);  // Ctrl-Break
    }
    for (const Special& special : special_keys) {
        bool by_code = special.code == code;
        bool by_key = code.empty() && !special.key.empty() && special.key == k;
        if (!by_code && !by_key) continue;
        return give(special_key(special.name, m), key);
    }
    // Shift-Insert pastes, as in terminals.
    if (k == U"Insert" && m.shift && !m.ctrl && !m.alt) return BrowserKeyResult::paste;
    for (const Named& named : named_keys) {
        if (named.key != k) continue;
        // The program does nothing with the function keys: they stay the
        // browser's (F5, F11, F12 and the like).
        if (is_function_key(named.name)) return BrowserKeyResult::browser;
        PcKey value = named_key(named.name, m);
        // The grey keys give E0h where the keypad's give 00h; with Alt both give 00h.
        bool grey = !code.starts_with("Numpad");
        return give({grey && !m.alt ? uint8_t{0xE0} : uint8_t{0x00}, value.scan}, key);
    }
    // Modifiers, dead keys, media keys: names, not characters.
    if (k.size() != 1) return BrowserKeyResult::browser;
    char32_t c = k[0];
    if (c < 0x20 || c == 0x7F) return BrowserKeyResult::browser;

    for (const Keypad& keypad : keypad_keys) {
        if (keypad.code != code) continue;
        // Alt with the keypad's digits composes a code, not a key.
        if (m.ctrl || m.alt) return BrowserKeyResult::browser;
        return give(typed(c, named_key(keypad.without_num_lock, {}).scan), key);
    }

    uint8_t scan = physical_scan(code);
    bool option_types = (s & mod::option_types) != 0;
    if (m.alt && !m.ctrl && option_types) return give(typed(c, scan), key);
    if (m.ctrl && m.alt && made_by_alt_gr(c, scan)) return give(typed(c, scan), key);
    if (m.alt) return alt_with(control_character(c, code), scan, key);
    if (m.ctrl) return ctrl_key(control_character(c, code), scan, key);
    return give(typed(c, scan), key);
}

bool key_events_start_again(const BrowserKeyEvent& event) {
    return event.key == U"Enter" && !event.repeat && !event.is_composing;
}

PcKey key_events_pc_key_for_character(char32_t character) {
    return typed(character, 0);
}

}  // namespace vorline
