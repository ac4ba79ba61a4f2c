/*
 * Turns one typed byte or one already split escape sequence into a PC key, by table lookup and
 * without keeping any state between calls. A sequence first has its parameters parsed into at most
 * two numbers. It then goes through the editing-function table, the letter finals and the number
 * finals in that order, and the first match wins. Modifiers are gathered from the parameter, the
 * final byte or the table entry before the key is built. The sequence functions return false for
 * what they don't recognise and leave the caller's key untouched then.
 */
#include "platform/terminal/key_sequences.h"

#include <string_view>

#include "platform/machine/pc_keyboard.h"

namespace vorline {
namespace {

constexpr uint8_t scan_backspace = 0x0E;
constexpr uint8_t scan_tab = 0x0F;
constexpr uint8_t scan_enter = 0x1C;

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
bool modifiers_from_parameter(int value, KeyModifiers& modifiers) {
    // The range check keeps value - 1 within the four modifier bits. 6 gives bits 5, so Shift and
    // Ctrl; 9 gives bits 8, Meta, which counts as Alt here.
    if (value < 1 || value > 16) return false;
    int bits = value - 1;
    modifiers.shift = (bits & 1) != 0;
    modifiers.alt = (bits & (2 | 8)) != 0;
    modifiers.ctrl = (bits & 4) != 0;
    return true;
}

// Up to two numbers separated by ';'; an empty one is 1.
struct Numbers {
    // 0 means no parameter bytes at all, which the values alone can't tell from an explicit 1.
    int count = 0;
    int value[2] = {1, 1};
};

bool parse_numbers(std::span<const uint8_t> parameters, Numbers& numbers) {
    if (parameters.empty()) return true;
    numbers.count = 1;
    bool digits = false;
    int value = 0;
    for (uint8_t byte : parameters) {
        if (byte == ';') {
            // A second ';' would start a third number, so the whole sequence is refused.
            if (numbers.count == 2) return false;
            // An omitted first number keeps its default: ";5" parses as 1 and 5, the same as
            // "1;5".
            numbers.value[0] = digits ? value : 1;
            numbers.count = 2;
            digits = false;
            value = 0;
        } else if (byte >= '0' && byte <= '9') {
            digits = true;
            // Digits stop counting once the value has reached 10000, so it never passes 99999 and
            // a long run of digits can't overflow the int. Values that large match no modifier and
            // no key number.
            if (value < 10000) value = value * 10 + (byte - '0');
        } else {
            return false;
        }
    }
    numbers.value[numbers.count - 1] = digits ? value : 1;
    return true;
}

struct FinalKey {
    uint8_t final_byte;
    NamedKey name;
};
constexpr FinalKey letter_keys[] = {
    {'A', NamedKey::up},   {'B', NamedKey::down}, {'C', NamedKey::right}, {'D', NamedKey::left},
    {'H', NamedKey::home}, {'F', NamedKey::end},  {'E', NamedKey::begin}, {'P', NamedKey::f1},
    {'Q', NamedKey::f2},   {'R', NamedKey::f3},   {'S', NamedKey::f4},
};

// rxvt's arrows: ESC [ a..d with Shift, ESC O a..d with Ctrl.
constexpr FinalKey rxvt_arrow_keys[] = {
    {'a', NamedKey::up}, {'b', NamedKey::down}, {'c', NamedKey::right}, {'d', NamedKey::left}};

// Leaves name unset when nothing matches, so callers may read it only after true.
bool find_final(std::span<const FinalKey> table, uint8_t final_byte, NamedKey& name) {
    for (const FinalKey& entry : table) {
        if (entry.final_byte == final_byte) {
            name = entry.name;
            return true;
        }
    }
    return false;
}

// ESC [ n ~ (and rxvt's ^ $ @ finals). The text console and rxvt send
// Shift-F3..F10 as 25..34; their Shift-F1/F2 coincide with F11/F12.
struct NumberKey {
    uint8_t number;
    NamedKey name;
    // Shift is implied by the number itself and is added to whatever modifiers the sequence
    // carries.
    bool shifted;
};
constexpr NumberKey number_keys[] = {
    {1, NamedKey::home, false}, {2, NamedKey::insert, false},  {3, NamedKey::del, false},
    {4, NamedKey::end, false},  {5, NamedKey::page_up, false}, {6, NamedKey::page_down, false},
    {7, NamedKey::home, false}, {8, NamedKey::end, false},     {11, NamedKey::f1, false},
    {12, NamedKey::f2, false},  {13, NamedKey::f3, false},     {14, NamedKey::f4, false},
    {15, NamedKey::f5, false},  {17, NamedKey::f6, false},     {18, NamedKey::f7, false},
    {19, NamedKey::f8, false},  {20, NamedKey::f9, false},     {21, NamedKey::f10, false},
    {23, NamedKey::f11, false}, {24, NamedKey::f12, false},    {25, NamedKey::f3, true},
    {26, NamedKey::f4, true},   {28, NamedKey::f5, true},      {29, NamedKey::f6, true},
    {31, NamedKey::f7, true},   {32, NamedKey::f8, true},      {33, NamedKey::f9, true},
    {34, NamedKey::f10, true},
};

// The application keypad: ESC O and a letter for each key.
struct KeypadKey {
    uint8_t final_byte;
    // The complete key, not a NamedKey: keypad keys are returned as they stand, and modifiers
    // parsed from the sequence don't affect them.
    PcKey key;
};
constexpr KeypadKey keypad_keys[] = {
    {'p', {'0', 0x52}}, {'q', {'1', 0x4F}},      {'r', {'2', 0x50}},        {'s', {'3', 0x51}},
    {'t', {'4', 0x4B}}, {'u', {'5', 0x4C}},      {'v', {'6', 0x4D}},        {'w', {'7', 0x47}},
    {'x', {'8', 0x48}}, {'y', {'9', 0x49}},      {'j', {'*', 0x37}},        {'k', {'+', 0x4E}},
    {'l', {',', 0x33}}, {'m', {'-', 0x4A}},      {'n', {'.', 0x53}},        {'o', {'/', 0x35}},
    {'X', {'=', 0x0D}}, {'I', {0x09, scan_tab}}, {'M', {0x0D, scan_enter}},
};

bool keypad_key(uint8_t final_byte, PcKey& key) {
    for (const KeypadKey& entry : keypad_keys) {
        if (entry.final_byte == final_byte) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

bool letter_final_key(bool ss3, const Numbers& numbers, uint8_t final_byte, PcKey& key) {
    KeyModifiers modifiers;
    // A single number before a letter is the modifier, not a key number: ESC [ 5 A is Ctrl-Up.
    // With two numbers the modifier is the second, as in ESC [ 1 ; 5 A.
    if (numbers.count == 1 && !modifiers_from_parameter(numbers.value[0], modifiers)) return false;
    if (numbers.count == 2) {
        // A modifier of 1 never comes with a key; a cursor report (row;column R) does.
        if (numbers.value[0] != 1 || numbers.value[1] < 2) return false;
        if (!modifiers_from_parameter(numbers.value[1], modifiers)) return false;
    }
    NamedKey name;
    if (final_byte == 'G' && !ss3) final_byte = 'E';  // the text console's keypad 5
    if (find_final(letter_keys, final_byte, name)) {
        key = named_key(name, modifiers);
        return true;
    }
    if (final_byte == 'Z' && !ss3) {
        modifiers.shift = true;
        key = named_key(NamedKey::back_tab, modifiers);
        return true;
    }
    // Upper and lower case finals are distinct, so this lookup can't take a plain arrow: ESC [ A
    // has already matched above.
    if (find_final(rxvt_arrow_keys, final_byte, name)) {
        (ss3 ? modifiers.ctrl : modifiers.shift) = true;
        key = named_key(name, modifiers);
        return true;
    }
    return ss3 && keypad_key(final_byte, key);
}

bool number_final_key(const Numbers& numbers, uint8_t final_byte, PcKey& key) {
    // Without this check the default of 1 would turn a bare ESC [ ~ into Home.
    if (numbers.count == 0) return false;
    KeyModifiers modifiers;
    switch (final_byte) {
        case '~':
            if (numbers.count == 2 && !modifiers_from_parameter(numbers.value[1], modifiers))
                return false;
            break;
        // '$' has to arrive as the final byte; if it were passed as an intermediate,
        // key_for_sequence would refuse the sequence.
        case '$':
            modifiers.shift = true;
            break;
        case '^':
            modifiers.ctrl = true;
            break;
        case '@':
            modifiers.ctrl = modifiers.shift = true;
            break;
        default:
            return false;
    }
    // With these finals the modifier is in the final byte itself, so a second number has no
    // meaning.
    if (final_byte != '~' && numbers.count != 1) return false;
    for (const NumberKey& entry : number_keys) {
        if (entry.number == numbers.value[0]) {
            // Combined rather than assigned, so that both sources count: 25 with '^' is
            // Ctrl-Shift-F3.
            modifiers.shift = modifiers.shift || entry.shifted;
            key = named_key(entry.name, modifiers);
            return true;
        }
    }
    return false;
}

// st in its normal keypad mode sends some editing keys as the editing
// functions they would stand for: Ins as SM IRM, Del as DCH, Ctrl-End as ED,
// and their Shift and Ctrl forms likewise. No other terminal sends these.
struct EditingFunctionKey {
    // Compared as raw text, because once parsed an empty parameter reads as 1. The empty text with
    // K is Shift-End, while "2" with K is Shift-Del.
    std::string_view parameters;
    uint8_t final_byte;
    NamedKey name;
    KeyModifiers modifiers;
};
constexpr EditingFunctionKey editing_function_keys[] = {
    {"4", 'h', NamedKey::insert, {}},               // SM IRM
    {"4", 'l', NamedKey::insert, {.shift = true}},  // RM IRM
    {"", 'L', NamedKey::insert, {.ctrl = true}},    // IL
    {"", 'P', NamedKey::del, {}},                   // DCH
    {"2", 'K', NamedKey::del, {.shift = true}},     // EL 2
    {"", 'J', NamedKey::end, {.ctrl = true}},       // ED
    {"", 'K', NamedKey::end, {.shift = true}},      // EL
    {"2", 'J', NamedKey::home, {.shift = true}},    // ED 2
};

bool editing_function_key(std::span<const uint8_t> parameters, uint8_t final_byte, PcKey& key) {
    std::string_view given(reinterpret_cast<const char*>(parameters.data()), parameters.size());
    for (const EditingFunctionKey& entry : editing_function_keys) {
        if (entry.final_byte == final_byte && entry.parameters == given) {
            key = named_key(entry.name, entry.modifiers);
            return true;
        }
    }
    return false;
}

}  // namespace

PcKey key_for_ascii(uint8_t byte, uint8_t erase_character) {
    // Backspace gives 08h and Ctrl-Backspace 7Fh, both on the Backspace key;
    // Ctrl-H gives 08h on the H key.
    if (byte == erase_character) return {0x08, scan_backspace};
    // The erase character has to be tested before this. If it is 7Fh, that byte has already become
    // Backspace and 08h falls through to Ctrl-H; if it is 08h, 08h is Backspace and 7Fh gets here
    // as Ctrl-Backspace.
    if (byte == 0x7F) return {0x7F, scan_backspace};
    if (byte == 0x08) return {0x08, ascii_scan_code('h')};
    if (byte == 0x09) return {0x09, scan_tab};
    if (byte == 0x0D) return {0x0D, scan_enter};
    if (byte == 0x1B) return {0x1B, 0x01};
    if (byte >= 0x20) return {byte, ascii_scan_code(byte)};
    // Ctrl with the key whose character is byte + 40h.
    static constexpr uint8_t control_keys[] = "2abcdefghijklmnopqrstuvwxyz[\\]6-";
    // Bytes below 20h index the 32 characters directly: 03h finds 'c'. Where byte + 40h is a
    // shifted character, the table holds its key's unshifted one: 1Eh gives '^', found on the 6
    // key.
    return {byte, ascii_scan_code(control_keys[byte])};
}

PcKey alt_key_for_ascii(uint8_t byte) {
    uint8_t scan = ascii_scan_code(byte);
    if (scan == 0x39) return {' ', scan};  // Alt-Space types a blank
    return alt_key(scan);
}

bool key_for_sequence(bool ss3, std::span<const uint8_t> parameters,
                      std::span<const uint8_t> intermediates, uint8_t final_byte, PcKey& key) {
    Numbers numbers;
    if (!intermediates.empty() || !parse_numbers(parameters, numbers)) return false;
    // Must come before the letter finals, where P is F1: a bare ESC [ P is Del here, while ESC O P
    // skips this table and stays F1. ESC [ 1 ; 5 P doesn't match its empty parameters and goes on
    // to become Ctrl-F1.
    if (!ss3 && editing_function_key(parameters, final_byte, key)) return true;
    if (letter_final_key(ss3, numbers, final_byte, key)) return true;
    return !ss3 && number_final_key(numbers, final_byte, key);
}

bool key_for_console_function_key(uint8_t letter, PcKey& key) {
    if (letter < 'A' || letter > 'E') return false;
    // Relies on f1 to f5 being consecutive in NamedKey: 'C' is f1 + 2, so F3.
    key = named_key(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + letter - 'A'), {});
    return true;
}

}  // namespace vorline
