// The Windows host's tables: console key events to PC keys, cells, error
// kinds and the environment's code page. Built on every system.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "console/entry_keys.h"
#include "host_error_cases.h"
#include "pc_key_text.h"
#include "platform/terminal/key_decoder.h"
#include "platform/windows/windows_arguments.h"
#include "platform/windows/windows_cells.h"
#include "platform/windows/windows_error_kinds.h"
#include "platform/windows/windows_key_events.h"
#include "platform/windows/windows_text.h"
#include "typed_characters.h"

namespace vorline {
namespace {

namespace st = console_key_state;

constexpr uint32_t shift = st::shift;
constexpr uint32_t ctrl = st::left_ctrl;
constexpr uint32_t alt = st::left_alt;
// The console sets the enhanced bit for the separate arrow and editing keys, keypad Enter and the
// keypad's slash. Scan codes alone cannot tell them apart: both Left keys send 4B, and only this
// bit makes one E0 4B and the other 00 4B.
constexpr uint32_t grey = st::enhanced;
// Windows reports AltGr as right Alt together with left Ctrl, so a character typed with it looks
// like a Ctrl-Alt combination.
constexpr uint32_t alt_gr = st::right_alt | st::left_ctrl;

// One console record and what must come of it. The tables list the fields in this order, so a
// change here has to be made in every row.
struct KeyCase {
    const char* name;
    ConsoleKeyEvent event;  // key_down, virtual key, scan, character, control state
    // False where the record must give no key at all, such as a key-up or Shift alone; key is then
    // left empty and not compared. A character without a code is different: it does give a key,
    // refused_character_key.
    bool gives_key;
    PcKey key;
};

// The events a Windows console delivers for each key the editor knows, and
// what the keyboard BIOS gave for the same key.
const KeyCase key_cases[] = {
    {"a", {true, 'A', 0x1E, u'a', 0}, true, {0x61, 0x1E}},
    {"Shift-A", {true, 'A', 0x1E, u'A', shift}, true, {0x41, 0x1E}},
    {"Caps Lock a", {true, 'A', 0x1E, u'A', 0x80}, true, {0x41, 0x1E}},
    {"Ctrl-A", {true, 'A', 0x1E, 0x01, ctrl}, true, {0x01, 0x1E}},
    {"Ctrl-A from the right Ctrl", {true, 'A', 0x1E, 0x01, st::right_ctrl}, true, {0x01, 0x1E}},
    {"Ctrl-Z without a character", {true, 'Z', 0x2C, 0, ctrl}, true, {0x1A, 0x2C}},
    {"Alt-A", {true, 'A', 0x1E, u'a', alt}, true, {0x00, 0x1E}},
    {"Alt-P", {true, 'P', 0x19, u'p', alt}, true, {0x00, 0x19}},
    {"Alt-M", {true, 'M', 0x32, u'm', st::right_alt}, true, {0x00, 0x32}},
    {"Ctrl-C", {true, 'C', 0x2E, 0x03, ctrl}, true, {0x03, 0x2E}},
    {"1", {true, '1', 0x02, u'1', 0}, true, {0x31, 0x02}},
    {"Shift-1", {true, '1', 0x02, u'!', shift}, true, {0x21, 0x02}},
    {"Alt-1", {true, '1', 0x02, u'1', alt}, true, {0x00, 0x78}},
    {"Alt-=", {true, 0xBB, 0x0D, u'=', alt}, true, {0x00, 0x83}},
    {"Ctrl-2", {true, '2', 0x03, 0, ctrl}, true, {0x00, 0x03}},
    {"Ctrl-6", {true, '6', 0x07, 0x1E, ctrl | shift}, true, {0x1E, 0x07}},
    {"Ctrl-1 is no key", {true, '1', 0x02, 0, ctrl}, false, {}},
    {"Ctrl-[", {true, 0xDB, 0x1A, 0x1B, ctrl}, true, {0x1B, 0x1A}},
    {"Ctrl-Backslash", {true, 0xDC, 0x2B, 0x1C, ctrl}, true, {0x1C, 0x2B}},
    {"Ctrl-]", {true, 0xDD, 0x1B, 0x1D, ctrl}, true, {0x1D, 0x1B}},
    {"Ctrl-Minus", {true, 0xBD, 0x0C, 0x1F, ctrl | shift}, true, {0x1F, 0x0C}},
    {"Alt-Semicolon", {true, 0xBA, 0x27, u';', alt}, true, {0x00, 0x27}},
    {"Enter", {true, 0x0D, 0x1C, 0x0D, 0}, true, {0x0D, 0x1C}},
    {"Ctrl-Enter", {true, 0x0D, 0x1C, 0x0A, ctrl}, true, {0x0A, 0x1C}},
    {"Alt-Enter", {true, 0x0D, 0x1C, 0x0D, alt}, true, {0x00, 0x1C}},
    {"keypad Enter", {true, 0x0D, 0x1C, 0x0D, grey}, true, {0x0D, 0xE0}},
    {"Backspace", {true, 0x08, 0x0E, 0x08, 0}, true, {0x08, 0x0E}},
    {"Ctrl-Backspace", {true, 0x08, 0x0E, 0x7F, ctrl}, true, {0x7F, 0x0E}},
    {"Tab", {true, 0x09, 0x0F, 0x09, 0}, true, {0x09, 0x0F}},
    {"Shift-Tab", {true, 0x09, 0x0F, 0x09, shift}, true, {0x00, 0x0F}},
    {"Esc", {true, 0x1B, 0x01, 0x1B, 0}, true, {0x1B, 0x01}},
    {"Space", {true, 0x20, 0x39, u' ', 0}, true, {0x20, 0x39}},
    {"Alt-Space", {true, 0x20, 0x39, u' ', alt}, true, {0x20, 0x39}},
    {"F1", {true, 0x70, 0x3B, 0, 0}, true, {0x00, 0x3B}},
    {"Shift-F1", {true, 0x70, 0x3B, 0, shift}, true, {0x00, 0x54}},
    {"Ctrl-F1", {true, 0x70, 0x3B, 0, ctrl}, true, {0x00, 0x5E}},
    {"Alt-F1", {true, 0x70, 0x3B, 0, alt}, true, {0x00, 0x68}},
    {"Ctrl-Alt-F1: Alt wins", {true, 0x70, 0x3B, 0, ctrl | alt}, true, {0x00, 0x68}},
    {"F10", {true, 0x79, 0x44, 0, 0}, true, {0x00, 0x44}},
    {"Shift-F10", {true, 0x79, 0x44, 0, shift}, true, {0x00, 0x5D}},
    {"F11", {true, 0x7A, 0x57, 0, 0}, true, {0x00, 0x85}},
    {"F12", {true, 0x7B, 0x58, 0, 0}, true, {0x00, 0x86}},
    {"Shift-F12", {true, 0x7B, 0x58, 0, shift}, true, {0x00, 0x88}},
    {"Alt-F12", {true, 0x7B, 0x58, 0, alt}, true, {0x00, 0x8C}},
    {"grey Home", {true, 0x24, 0x47, 0, grey}, true, {0xE0, 0x47}},
    {"keypad Home", {true, 0x24, 0x47, 0, 0}, true, {0x00, 0x47}},
    {"grey End", {true, 0x23, 0x4F, 0, grey}, true, {0xE0, 0x4F}},
    {"grey Left", {true, 0x25, 0x4B, 0, grey}, true, {0xE0, 0x4B}},
    {"keypad Left", {true, 0x25, 0x4B, 0, 0}, true, {0x00, 0x4B}},
    {"Shift grey Left", {true, 0x25, 0x4B, 0, grey | shift}, true, {0xE0, 0x4B}},
    {"grey Right", {true, 0x27, 0x4D, 0, grey}, true, {0xE0, 0x4D}},
    {"grey Up", {true, 0x26, 0x48, 0, grey}, true, {0xE0, 0x48}},
    {"grey Down", {true, 0x28, 0x50, 0, grey}, true, {0xE0, 0x50}},
    {"grey PgUp", {true, 0x21, 0x49, 0, grey}, true, {0xE0, 0x49}},
    {"grey PgDn", {true, 0x22, 0x51, 0, grey}, true, {0xE0, 0x51}},
    {"grey Ins", {true, 0x2D, 0x52, 0, grey}, true, {0xE0, 0x52}},
    {"keypad Ins", {true, 0x2D, 0x52, 0, 0}, true, {0x00, 0x52}},
    {"grey Del", {true, 0x2E, 0x53, 0, grey}, true, {0xE0, 0x53}},
    {"keypad Del", {true, 0x2E, 0x53, 0, 0}, true, {0x00, 0x53}},
    {"Ctrl grey Left", {true, 0x25, 0x4B, 0, grey | ctrl}, true, {0xE0, 0x73}},
    {"Ctrl keypad Left", {true, 0x25, 0x4B, 0, ctrl}, true, {0x00, 0x73}},
    {"Ctrl grey Right", {true, 0x27, 0x4D, 0, grey | ctrl}, true, {0xE0, 0x74}},
    {"Ctrl grey End", {true, 0x23, 0x4F, 0, grey | ctrl}, true, {0xE0, 0x75}},
    {"Ctrl grey Home", {true, 0x24, 0x47, 0, grey | ctrl}, true, {0xE0, 0x77}},
    {"Ctrl grey PgUp", {true, 0x21, 0x49, 0, grey | ctrl}, true, {0xE0, 0x84}},
    {"Ctrl grey PgDn", {true, 0x22, 0x51, 0, grey | ctrl}, true, {0xE0, 0x76}},
    {"Alt grey Left", {true, 0x25, 0x4B, 0, grey | alt}, true, {0x00, 0x9B}},
    {"Alt keypad Left composes", {true, 0x25, 0x4B, 0, alt}, false, {}},
    {"keypad 5 without Num Lock", {true, 0x0C, 0x4C, 0, 0}, true, {0x00, 0x4C}},
    {"keypad 7 with Num Lock", {true, 0x67, 0x47, u'7', st::num_lock}, true, {0x37, 0x47}},
    {"keypad point with Num Lock", {true, 0x6E, 0x53, u'.', st::num_lock}, true, {0x2E, 0x53}},
    {"keypad *", {true, 0x6A, 0x37, u'*', 0}, true, {0x2A, 0x37}},
    {"keypad -", {true, 0x6D, 0x4A, u'-', 0}, true, {0x2D, 0x4A}},
    {"keypad +", {true, 0x6B, 0x4E, u'+', 0}, true, {0x2B, 0x4E}},
    {"grey /", {true, 0x6F, 0x35, u'/', grey}, true, {0x2F, 0xE0}},
    {"e acute", {true, 0xDE, 0x28, u'\u00E9', 0}, true, {0x82, 0x00}},
    {"pound sign", {true, '3', 0x04, u'\u00A3', shift}, true, {0x9C, 0x00}},
    {"euro sign: no code", {true, 'E', 0x12, u'\u20AC', alt_gr}, true, refused_character_key},
    {"AltGr-Q at sign", {true, 'Q', 0x10, u'@', alt_gr}, true, {0x40, 0x10}},
    {"first half of a pair", {true, 0, 0, 0xD83D, 0}, false, {}},
    {"second half of a pair", {true, 0, 0, 0xDE00, 0}, true, refused_character_key},
    {"a character without scan code", {true, 0, 0, u'k', 0}, true, {0x6B, 0x25}},
    {"key up", {false, 'A', 0x1E, u'a', 0}, false, {}},
    {"Shift alone", {true, 0x10, 0x2A, 0, shift}, false, {}},
    {"Ctrl alone", {true, 0x11, 0x1D, 0, ctrl}, false, {}},
    {"Alt alone", {true, 0x12, 0x38, 0, alt}, false, {}},
    {"Caps Lock alone", {true, 0x14, 0x3A, 0, 0}, false, {}},
    {"Ctrl-Break: the control handler's", {true, 0x03, 0x46, 0x03, ctrl | grey}, false, {}},
};

// Num Lock alone must not change what a keypad key types; with Alt held, the digits give nothing
// whether it is on or off.
constexpr uint32_t num_lock = st::num_lock;

// What other layouts send: the record carries the layout's character, the
// scan code of the key pressed and the modifiers held.
const KeyCase layout_cases[] = {
    // French: the key in the US Q's place types a, the 1 key & and Shift 1.
    {"AZERTY a", {true, 'A', 0x10, u'a', 0}, true, {0x61, 0x10}},
    {"AZERTY &", {true, '1', 0x02, u'&', 0}, true, {0x26, 0x02}},
    {"AZERTY Shift-1", {true, '1', 0x02, u'1', shift}, true, {0x31, 0x02}},
    {"AZERTY e acute", {true, '2', 0x03, u'\u00E9', 0}, true, {0x82, 0x00}},
    {"AZERTY Ctrl-A", {true, 'A', 0x10, 0x01, ctrl}, true, {0x01, 0x10}},
    {"dead circumflex", {true, 0xDD, 0x1A, 0, 0}, false, {}},
    {"e after the dead key", {true, 'E', 0x12, u'\u00EA', 0}, true, {0x88, 0x00}},
    // German: AltGr as Ctrl with Alt in each of its forms.
    {"AltGr-Q as left Ctrl, right Alt",
     {true, 'Q', 0x10, u'@', ctrl | st::right_alt},
     true,
     {0x40, 0x10}},
    {"AltGr-Q as left Ctrl, left Alt", {true, 'Q', 0x10, u'@', ctrl | alt}, true, {0x40, 0x10}},
    {"AltGr-Q as right Ctrl, right Alt",
     {true, 'Q', 0x10, u'@', st::right_ctrl | st::right_alt},
     true,
     {0x40, 0x10}},
    {"AltGr-8 bracket", {true, '8', 0x09, u'[', ctrl | alt}, true, {0x5B, 0x09}},
    {"AltGr-M micro sign", {true, 'M', 0x32, u'\u00B5', alt_gr}, true, {0xE6, 0x00}},
    {"AltGr-E euro, no code",
     {true, 'E', 0x12, u'\u20AC', ctrl | alt},
     true,
     refused_character_key},
    {"Ctrl-Alt-Q typing nothing: Alt wins", {true, 'Q', 0x10, 0, ctrl | alt}, true, {0x00, 0x10}},
    {"German y in the US Z's place", {true, 'Y', 0x2C, u'y', 0}, true, {0x79, 0x2C}},
    {"German keypad comma", {true, 0x6E, 0x53, u',', num_lock}, true, {0x2C, 0x53}},
    // Alt with keypad digits: nothing while they go down, the character on
    // Alt's key-up as the console composed it.
    {"Alt keypad 6 with Num Lock", {true, 0x66, 0x4D, 0, alt | num_lock}, false, {}},
    {"Alt keypad 6 without Num Lock", {true, 0x27, 0x4D, 0, alt}, false, {}},
    {"Alt keypad 6 up", {false, 0x66, 0x4D, 0, alt | num_lock}, false, {}},
    {"Alt up after 6 5", {false, 0x12, 0x38, u'A', num_lock}, true, {0x41, 0x00}},
    {"Alt up after 1 3 0", {false, 0x12, 0x38, u'\u00E9', num_lock}, true, {0x82, 0x00}},
    {"Alt up after 0 1 2 8: euro", {false, 0x12, 0x38, u'\u20AC', 0}, true, refused_character_key},
    {"Alt up after 1: the smiling face", {false, 0x12, 0x38, u'\u263A', 0}, true, {0x01, 0x00}},
    {"Alt up alone", {false, 0x12, 0x38, 0, 0}, false, {}},
    // Records without a character.
    {"a letter without character or Ctrl", {true, 'A', 0x1E, 0, 0}, false, {}},
    {"Shift letter without character", {true, 'A', 0x1E, 0, shift}, false, {}},
    {"a digit without character", {true, '5', 0x06, 0, 0}, false, {}},
    // Keypad characters beyond ASCII, and the other blank.
    {"keypad Arabic decimal separator",
     {true, 0x6E, 0x53, u'\u066B', num_lock},
     true,
     refused_character_key},
    {"keypad superscript one",
     {true, 0x61, 0x4F, u'\u00B9', num_lock},
     true,
     refused_character_key},
    {"keypad a character with a code", {true, 0x6E, 0x53, u'\u00B7', num_lock}, true, {0xFA, 0x00}},
    {"no-break space from Space", {true, 0x20, 0x39, u'\u00A0', 0}, true, {0xFF, 0x00}},
    {"no-break space from AltGr-Space", {true, 0x20, 0x39, u'\u00A0', alt_gr}, true, {0xFF, 0x00}},
    {"no-break space as VK_PACKET", {true, 0xE7, 0, u'\u00A0', 0}, true, {0xFF, 0x00}},
    {"Ctrl-Space", {true, 0x20, 0x39, u' ', ctrl}, true, {0x20, 0x39}},
};

// Runs each shared character through both conversions: as a typed key and as text. The two have
// separate expectations, entered and in_text, because a character may be refused as a key and
// still need a byte in text.
TEST(WindowsKeyEvents, TypedCharactersAsOnEveryHost) {
    for (const TypedCharacter& c : typed_characters) {
        SCOPED_TRACE(c.name);
        // VK_PACKET: a character typed without a key of its own.
        ConsoleKeyEvent event{true, 0xE7, 0, static_cast<char16_t>(c.code_point), 0};
        // Starts with bytes that are not the expected answer, so a conversion that reports a key
        // without storing one is noticed.
        PcKey key{0xAA, 0xAA};
        ASSERT_EQ(key_events_pc_key(event, key), KeyEventResult::key);
        // An entered value of 0 marks a character that has no code to type; it must arrive as the
        // refused key and not be dropped. The others carry scan code 00, since no real key was
        // pressed.
        EXPECT_EQ(hex(key), hex(c.entered == 0 ? refused_character_key : PcKey{c.entered, 0x00}));
        // The cast to char16_t keeps 16 bits, so the shared table can hold only characters that
        // fit in one UTF-16 unit.
        EXPECT_EQ(text_cp437_from_utf16(std::u16string(1, static_cast<char16_t>(c.code_point))),
                  std::string(1, c.in_text));
    }
}

// Checks the half-open range from first up to last, which is not read. The checks are EXPECTs, so
// one wrong row does not hide the rows behind it, and the trace names the row that failed.
void expect_keys(const KeyCase* first, const KeyCase* last) {
    for (const KeyCase* c = first; c != last; ++c) {
        SCOPED_TRACE(c->name);
        PcKey key{0xAA, 0xAA};
        // Any result other than KeyEventResult::key counts as no key.
        bool gives = key_events_pc_key(c->event, key) == KeyEventResult::key;
        EXPECT_EQ(gives, c->gives_key);
        // The bytes are compared only if a key was both expected and given; a mismatch of the two
        // has been reported already, and key would still hold its AA AA filler.
        if (c->gives_key && gives) {
            EXPECT_EQ(hex(key), hex(c->key));
        }
    }
}

// The rows cover how modifiers change a key. Ctrl-Z without a character still gives 1A, taken from
// the letter; Alt-A drops its character and gives 00 1E; Alt-1 changes the scan code too, to 00
// 78. Ctrl with the grey Left keeps E0 but changes 4B to 73, while Alt with it gives 00 9B.
TEST(WindowsKeyEvents, EachKeyGivesThePcKeyOfTheBios) {
    expect_keys(std::begin(key_cases), std::end(key_cases));
}

// The character in the record decides, not the virtual key: AZERTY's a has the scan code 10 of the
// US Q and must give 61 10. Ctrl with Alt types the character if there is one, so AltGr-Q gives 40
// 10, but without one Alt wins with 00 10. A key-up gives a key only when Alt's release brings a
// composed character, as 82 00 after 1 3 0.
TEST(WindowsKeyEvents, OtherLayoutsAltCodesAndRecordsWithoutACharacter) {
    expect_keys(std::begin(layout_cases), std::end(layout_cases));
}

// What line entry makes of the keys: the grey keys' E0h must reach the same
// editing functions as the keypad's 00h.
TEST(WindowsKeyEvents, EditingKeysReachTheirFunctions) {
    using F = EntryFunction;
    // Follows a record through both steps: key_events_pc_key makes the PC key, then
    // classify_keyboard_key says what line entry does with it.
    struct Case {
        const char* name;
        ConsoleKeyEvent event;
        KeyKind kind;
        // Only keys of kind function have one; refused keys and function keys are paired with
        // F::nothing in the rows below.
        F function;
    };
    const Case cases[] = {
        {"grey Home", {true, 0x24, 0x47, 0, grey}, KeyKind::function, F::home},
        {"grey End", {true, 0x23, 0x4F, 0, grey}, KeyKind::function, F::end},
        {"grey Left", {true, 0x25, 0x4B, 0, grey}, KeyKind::function, F::cursor_left},
        {"keypad Right", {true, 0x27, 0x4D, 0, 0}, KeyKind::function, F::cursor_right},
        {"Ctrl grey Left", {true, 0x25, 0x4B, 0, grey | ctrl}, KeyKind::function, F::word_left},
        {"Ctrl grey Right", {true, 0x27, 0x4D, 0, grey | ctrl}, KeyKind::function, F::word_right},
        {"Ctrl grey End", {true, 0x23, 0x4F, 0, grey | ctrl}, KeyKind::function, F::erase_to_end},
        {"grey Ins", {true, 0x2D, 0x52, 0, grey}, KeyKind::function, F::insert_toggle},
        {"grey Del", {true, 0x2E, 0x53, 0, grey}, KeyKind::function, F::delete_character},
        {"Backspace", {true, 0x08, 0x0E, 0x08, 0}, KeyKind::function, F::backspace},
        {"Tab", {true, 0x09, 0x0F, 0x09, 0}, KeyKind::function, F::tab},
        {"Enter", {true, 0x0D, 0x1C, 0x0D, 0}, KeyKind::function, F::enter},
        {"keypad Enter", {true, 0x0D, 0x1C, 0x0D, grey}, KeyKind::function, F::enter},
        {"Esc", {true, 0x1B, 0x01, 0x1B, 0}, KeyKind::function, F::erase_entry},
        {"Ctrl-C", {true, 'C', 0x2E, 0x03, ctrl}, KeyKind::function, F::break_entry},
        {"Ctrl-T", {true, 'T', 0x14, 0x14, ctrl}, KeyKind::function, F::key_row_toggle},
        {"Ctrl-R", {true, 'R', 0x13, 0x12, ctrl}, KeyKind::function, F::insert_toggle},
        {"grey Up", {true, 0x26, 0x48, 0, grey}, KeyKind::refused, F::nothing},
        {"grey PgDn", {true, 0x22, 0x51, 0, grey}, KeyKind::refused, F::nothing},
        {"Ctrl grey Home", {true, 0x24, 0x47, 0, grey | ctrl}, KeyKind::refused, F::nothing},
        {"Alt-A", {true, 'A', 0x1E, u'a', alt}, KeyKind::refused, F::nothing},
        {"Alt-1", {true, '1', 0x02, u'1', alt}, KeyKind::refused, F::nothing},
        {"Shift-Tab", {true, 0x09, 0x0F, 0x09, shift}, KeyKind::refused, F::nothing},
        {"Ctrl-2", {true, '2', 0x03, 0, ctrl}, KeyKind::refused, F::nothing},
        {"euro sign", {true, 'E', 0x12, u'\u20AC', alt_gr}, KeyKind::refused, F::nothing},
        {"F1", {true, 0x70, 0x3B, 0, 0}, KeyKind::function_key, F::nothing},
        {"F12", {true, 0x7B, 0x58, 0, 0}, KeyKind::function_key, F::nothing},
        {"Shift-F12", {true, 0x7B, 0x58, 0, shift}, KeyKind::refused, F::nothing},
        {"Ctrl-F5", {true, 0x74, 0x3F, 0, ctrl}, KeyKind::refused, F::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcKey key;
        // ASSERT, because the classification below has no meaning without a converted key. A row
        // that gives none therefore ends the test, and the rows after it are not tried.
        ASSERT_EQ(key_events_pc_key(c.event, key), KeyEventResult::key);
        EntryKey entry = classify_keyboard_key(key, true);
        EXPECT_EQ(entry.kind, c.kind) << hex(key);
        EXPECT_EQ(entry.function, c.function) << hex(key);
    }
}

// Every letter with Ctrl acts as its control code does, and with Alt is
// refused, whatever the editor's table says of the code.
TEST(WindowsKeyEvents, EveryLetterWithCtrlAndAlt) {
    // The letters as they lie on a US keyboard. Scan codes rise by one along each row, so the
    // first code of a row and the place in it give the rest: d is the third in the second row, 1E
    // + 2 = 20.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const uint8_t first_scans[] = {0x10, 0x1E, 0x2C};
    for (int row = 0; row < 3; ++row) {
        // Each row ends at its string's terminating zero, so the rows may differ in length: 10, 9
        // and 7 letters.
        for (int i = 0; rows[row][i] != 0; ++i) {
            char letter = rows[row][i];
            auto scan = static_cast<uint8_t>(first_scans[row] + i);
            // Control codes count from 1 for a, so c gives 03 and z gives 1A.
            auto code = static_cast<uint8_t>(letter - 'a' + 1);
            SCOPED_TRACE(std::string(1, letter));
            // The virtual key codes of letters are the capital letters' ASCII codes, whether or
            // not Shift is held.
            uint16_t virtual_key = static_cast<uint16_t>(letter - 'a' + 'A');
            PcKey key;
            ASSERT_EQ(key_events_pc_key({true, virtual_key, scan, code, ctrl}, key),
                      KeyEventResult::key);
            // The key pairs the control code with the letter's scan code: Ctrl-D gives 04 20.
            EXPECT_EQ(hex(key), hex({code, scan}));
            EntryKey typed = classify_keyboard_key(key, true);
            // The same code is classified as an input byte, and all three fields must agree, so
            // that a control code acts alike from the keyboard and from a byte of input. Changing
            // one classifier without the other fails here.
            EntryKey read = classify_input_byte(code);
            EXPECT_EQ(typed.kind, read.kind);
            EXPECT_EQ(typed.function, read.function);
            EXPECT_EQ(typed.character, read.character);
            // With Alt the record still carries the plain letter, but the key must have 00 in its
            // place: Alt-D gives 00 20. If the letter got through, line entry would take it as
            // typed text.
            ASSERT_EQ(key_events_pc_key(
                          {true, virtual_key, scan, static_cast<char16_t>(letter), alt}, key),
                      KeyEventResult::key);
            EXPECT_EQ(hex(key), hex({0x00, scan}));
            EXPECT_EQ(classify_keyboard_key(key, true).kind, KeyKind::refused);
        }
    }
}

// F1 to F12 alone are function keys line entry passes over; with Shift,
// Ctrl or Alt they are refused.
TEST(WindowsKeyEvents, EveryFunctionKeyWithEachModifier) {
    // Scan codes run on from 3B to 44 for F1 to F10; F11 and F12 lie apart at 57 and 58, so the
    // list cannot be computed from one start.
    const uint8_t scans[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                             0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
    // What the keys give without a modifier: F1 to F10 keep their scan code, but F11 and F12
    // become 85 and 86.
    const uint8_t plain[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                             0x41, 0x42, 0x43, 0x44, 0x85, 0x86};
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE(::testing::Message() << "F" << f + 1);
        // In the order plain, Shift, Ctrl, Alt, which must match states below. The first ten keys
        // count up from one base for each modifier and the last two from another: F5 gives 3F, 58,
        // 62 and 6C, and F12 gives 86, 88, 8A and 8C.
        const uint8_t expected[4] = {
            plain[f],
            static_cast<uint8_t>(f < 10 ? 0x54 + f : 0x87 + (f - 10)),
            static_cast<uint8_t>(f < 10 ? 0x5E + f : 0x89 + (f - 10)),
            static_cast<uint8_t>(f < 10 ? 0x68 + f : 0x8B + (f - 10)),
        };
        const uint32_t states[4] = {0, shift, ctrl, alt};
        for (int m = 0; m < 4; ++m) {
            PcKey key;
            // The virtual keys are consecutive, from 70 for F1 to 7B for F12, and no function key
            // brings a character.
            ConsoleKeyEvent event{true, static_cast<uint16_t>(0x70 + f), scans[f], 0, states[m]};
            ASSERT_EQ(key_events_pc_key(event, key), KeyEventResult::key);
            EXPECT_EQ(hex(key), hex({0x00, expected[m]})) << m;
            // Only the plain key is passed over as a function key. Shift-F1, with 00 54, has to be
            // refused although it comes from the same key.
            EXPECT_EQ(classify_keyboard_key(key, true).kind,
                      m == 0 ? KeyKind::function_key : KeyKind::refused)
                << m;
        }
    }
}

// With virtual key and scan code both 0, the character alone has to lead to the code. The mapping
// is not one to one: sharp s and beta share E1. The face at 01 has a code below the space and must
// still come out as a typed character.
TEST(WindowsKeyEvents, TypedCharactersAreTheirCodePageCodes) {
    struct Case {
        char16_t character;
        uint8_t code;
    };
    const Case cases[] = {{u'\u00E9', 0x82}, {u'\u00C7', 0x80}, {u'\u00DF', 0xE1},
                          {u'\u03B2', 0xE1}, {u'\u2592', 0xB1}, {u'\u00A0', 0xFF},
                          {u'\u263A', 0x01}, {u'\u00B5', 0xE6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        PcKey key;
        ASSERT_EQ(key_events_pc_key({true, 0, 0, c.character, 0}, key), KeyEventResult::key);
        // The second byte is 00, as no scan code is known for the character.
        EXPECT_EQ(hex(key), hex({c.code, 0x00}));
    }
}

// In these cases the console's value equals the PC byte: the low four bits are the foreground's
// blue, green, red and intensity, the high four the same for the background. So 1E is 10 for blue
// and 08 + 04 + 02 for yellow. The top bit, blink on a PC, is a bright background here.
TEST(WindowsCells, AttributeByteIsTheConsoleAttribute) {
    struct Case {
        uint8_t pc;
        uint16_t console;  // FOREGROUND_* and BACKGROUND_* bits
    };
    const Case cases[] = {
        {0x07, 0x0004 | 0x0002 | 0x0001},
        {0x1E, 0x0010 | 0x0008 | 0x0004 | 0x0002},           // yellow on blue
        {0x70, 0x0040 | 0x0020 | 0x0010},                    // black on white
        {0x9E, 0x0080 | 0x0010 | 0x0008 | 0x0004 | 0x0002},  // blink: bright background
        {0x0F, 0x0008 | 0x0004 | 0x0002 | 0x0001},
        {0x00, 0x0000},
    };
    // The byte is widened to int so that a failure prints a number and not a character.
    for (const Case& c : cases) EXPECT_EQ(cells_attribute(c.pc), c.console) << int{c.pc};
}

// On the screen every code has a picture, so 01 is a face and 7F a house and neither acts as a
// control character. Code 00 shows as a space, while FF stays a no-break space.
TEST(WindowsCells, GlyphsAreTheirUnicodeCharacters) {
    EXPECT_EQ(cells_glyph(0x00), u' ');
    EXPECT_EQ(cells_glyph('A'), u'A');
    EXPECT_EQ(cells_glyph(0x01), u'\u263A');
    EXPECT_EQ(cells_glyph(0xB1), u'\u2592');
    EXPECT_EQ(cells_glyph(0xC4), u'\u2500');
    EXPECT_EQ(cells_glyph(0xD1), u'\u2564');
    EXPECT_EQ(cells_glyph(0x7F), u'\u2302');
    EXPECT_EQ(cells_glyph(0xFF), u'\u00A0');
}

// The rows come from a shared table of failures, of which only the Windows code and the expected
// kind are checked here; the failure's name and the code go into the message.
TEST(WindowsErrorKinds, CodesMapOntoTheHostErrors) {
    for (const HostErrorCase& c : host_error_cases) {
        EXPECT_EQ(error_kinds_from_windows_code(c.windows), c.kind)
            << c.failure << ", code " << c.windows;
    }
}

TEST(WindowsText, EnvironmentTextsBecomeCodePageBytes) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"NO87=x", "NO87=x"},
        {u"NO87=\u00E9t\u00E9", "NO87=\x82t\x82"},
        {u"NO87=\u2592\u263A", "NO87=\xB1\x01"},
        {u"NO87=\u20AC5", "NO87=?5"},                             // no code
        {u"NO87=\U0001F600.", "NO87=?."},                         // beyond the first plane: one '?'
        {std::u16string(u"NO87=") + char16_t{0xD83D}, "NO87=?"},  // half a pair
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text_cp437_from_utf16(c.text), c.bytes);
}

// The wide command line split as the C runtime splits it, each argument as
// the user typed it.
TEST(WindowsCommandLine, ArgumentsAsTyped) {
    struct Case {
        // The whole command line, starting with the program's own name, which may be quoted and
        // contain spaces.
        std::u16string line;
        // The arguments as UTF-8, without the program name, so a line with nothing behind the name
        // gives an empty list.
        std::vector<std::string> arguments;
    };
    // Quotes group but do not separate: a"b c"d is the one argument ab cd, and an empty pair of
    // quotes is an argument of no characters, not a missing one. Backslashes matter only before a
    // quote, so two of them stay two in a\\b but become one in front of a quote.
    const Case cases[] = {
        {u"vorline.exe", {}},
        {u"vorline.exe --help", {"--help"}},
        {u"vorline.exe  \t--help  x ", {"--help", "x"}},
        {u"\"C:\\Program Files\\vorline.exe\" --version", {"--version"}},
        {u"C:\\vorline\\vorline.exe \u00E9\u20AC", {"\xC3\xA9\xE2\x82\xAC"}},
        {u"vorline.exe \"a b\" c", {"a b", "c"}},
        {u"vorline.exe a\"b c\"d", {"ab cd"}},
        {u"vorline.exe \"\"", {""}},
        {u"vorline.exe a\\\\b", {"a\\\\b"}},        // backslashes alone stay
        {u"vorline.exe a\\\"b", {"a\"b"}},          // \" is a quote
        {u"vorline.exe a\\\\\"b c\"", {"a\\b c"}},  // \\" is \ and a quote that acts
        {u"vorline.exe \"a\"\"b\"", {"a\"b"}},      // "" inside quotes
        {u"vorline.exe \U0001F600", {"\xF0\x9F\x98\x80"}},
        // Half a pair: bytes no UTF-8 reader takes, so a report escapes them.
        {std::u16string(u"vorline.exe ") + char16_t{0xD83D}, {"\xED\xA0\xBD"}},
    };
    for (const Case& c : cases) {
        // A label only: each UTF-16 unit is cut to one byte, so characters beyond ASCII look wrong
        // in the trace. The comparison uses the line itself.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        EXPECT_EQ(arguments_of_command_line(c.line), c.arguments);
    }
}

TEST(WindowsCommandLine, TextsToTheConsoleAsWideCharacters) {
    // The message has to keep its quotes and line end unchanged around the two characters, which
    // take two and three bytes in UTF-8 but one unit each in UTF-16.
    EXPECT_EQ(text_utf16_from_utf8("vorline: '\xC3\xA9\xE2\x82\xAC'\n"),
              u"vorline: '\u00E9\u20AC'\n");
    // Four bytes become a surrogate pair, two units for one character.
    EXPECT_EQ(text_utf16_from_utf8("\xF0\x9F\x98\x80"), u"\U0001F600");
    // A byte that cannot occur in UTF-8 becomes the replacement character, and the text behind it
    // is kept. The literals are split because a hex escape takes in every hex digit that follows,
    // and b is one.
    EXPECT_EQ(text_utf16_from_utf8("a\xFF"
                                   "b"),
              u"a\uFFFD"
              "b");
    // The way back joins the pair into one four-byte sequence; encoding each half by itself would
    // give six bytes that are not valid UTF-8.
    EXPECT_EQ(text_utf8_from_utf16(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace vorline
