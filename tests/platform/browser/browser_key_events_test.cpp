// The browser host's key events to PC keys, as each layout and system sends
// them. Built on every system.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/entry_keys.h"
#include "pc_key_text.h"
#include "platform/browser/browser_key_events.h"
#include "platform/machine/key_characters.h"
#include "typed_characters.h"

namespace vorline {
namespace {

namespace bm = browser_modifiers;

constexpr uint32_t shift = bm::shift;
constexpr uint32_t ctrl = bm::ctrl;
constexpr uint32_t alt = bm::alt;
constexpr uint32_t meta = bm::meta;
constexpr uint32_t alt_graph = bm::alt_graph;
// Marks a system whose Option key types characters: alt | mac with "@" on KeyL must give the at
// sign, {0x40, 0x26}, whereas alt without this bit on KeyA gives the Alt code {0x00, 0x1E}.
constexpr uint32_t mac = bm::option_types;

using R = BrowserKeyResult;

// One key event and what key_events_pc_key must make of it. The rows below are filled in by
// position, so a change to the order of these fields has to be carried through the whole table.
struct KeyCase {
    const char* name;
    // The physical key, whatever the layout. It is empty for an event that names none; the scan
    // code must then come from the key's text, as with U"k", which gives 0x25.
    const char* code;
    // What the layout makes of the key: a single character, or a name such as U"Enter" or U"Dead".
    // The view owns nothing; the string literals of the table keep the text alive.
    std::u32string_view key;
    uint32_t modifiers;
    R result;
    // Character code first, scan code second. Where the first byte is 0x00, or 0xE0 as for several
    // grey keys, the second one tells the key: Ctrl with grey Left is {0xE0, 0x73}.
    PcKey pc_key;
};

// Ctrl+Alt is the ambiguous case, since AltGr can arrive as that pair, and the character decides.
// "@" on KeyQ must give {0x40, 0x10} and the euro sign the refused key, while both U"a" and the
// Cyrillic letter on KeyA stay Alt-A, {0x00, 0x1E}. Scan codes follow the physical key, so the
// French "a" on KeyQ has 0x10 and not 0x1E, but characters beyond ASCII that have a code carry
// scan code 0x00.
const KeyCase key_cases[] = {
    // US
    {"a", "KeyA", U"a", 0, R::key, {0x61, 0x1E}},
    {"Shift-A", "KeyA", U"A", shift, R::key, {0x41, 0x1E}},
    {"1", "Digit1", U"1", 0, R::key, {0x31, 0x02}},
    {"Shift-1", "Digit1", U"!", shift, R::key, {0x21, 0x02}},
    {"space", "Space", U" ", 0, R::key, {0x20, 0x39}},
    {"a character without code", "", U"k", 0, R::key, {0x6B, 0x25}},
    {"Ctrl-A", "KeyA", U"a", ctrl, R::key, {0x01, 0x1E}},
    {"Ctrl-T", "KeyT", U"t", ctrl, R::key, {0x14, 0x14}},
    {"Ctrl-C: copies a selection", "KeyC", U"c", ctrl, R::copy, {0x03, 0x2E}},
    {"Ctrl-V: pastes", "KeyV", U"v", ctrl, R::paste, {0x16, 0x2F}},
    {"Ctrl-2", "Digit2", U"2", ctrl, R::key, {0x00, 0x03}},
    {"Ctrl-6", "Digit6", U"^", ctrl | shift, R::key, {0x1E, 0x07}},
    {"Ctrl-[", "BracketLeft", U"[", ctrl, R::key, {0x1B, 0x1A}},
    {"Ctrl-Minus", "Minus", U"-", ctrl, R::key, {0x1F, 0x0C}},
    {"Ctrl-1: the browser's", "Digit1", U"1", ctrl, R::browser, {}},
    {"Ctrl-=: the browser's zoom", "Equal", U"=", ctrl, R::browser, {}},
    {"Alt-A", "KeyA", U"a", alt, R::key, {0x00, 0x1E}},
    {"Alt-1", "Digit1", U"1", alt, R::key, {0x00, 0x78}},
    {"Alt-=", "Equal", U"=", alt, R::key, {0x00, 0x83}},
    {"Alt-Semicolon", "Semicolon", U";", alt, R::key, {0x00, 0x27}},
    {"Ctrl-Alt-A: Alt wins", "KeyA", U"a", ctrl | alt, R::key, {0x00, 0x1E}},
    {"Enter", "Enter", U"Enter", 0, R::key, {0x0D, 0x1C}},
    {"Ctrl-Enter", "Enter", U"Enter", ctrl, R::key, {0x0A, 0x1C}},
    {"Enter without a code", "", U"Enter", 0, R::key, {0x0D, 0x1C}},
    {"keypad Enter", "NumpadEnter", U"Enter", 0, R::key, {0x0D, 0xE0}},
    {"Backspace", "Backspace", U"Backspace", 0, R::key, {0x08, 0x0E}},
    {"Ctrl-Backspace", "Backspace", U"Backspace", ctrl, R::key, {0x7F, 0x0E}},
    {"Tab", "Tab", U"Tab", 0, R::key, {0x09, 0x0F}},
    {"Shift-Tab", "Tab", U"Tab", shift, R::key, {0x00, 0x0F}},
    {"Esc", "Escape", U"Escape", 0, R::key, {0x1B, 0x01}},
    {"F1: the browser's", "F1", U"F1", 0, R::browser, {}},
    {"Ctrl-F6: the browser's", "F6", U"F6", ctrl, R::browser, {}},
    {"F12: the browser's", "F12", U"F12", 0, R::browser, {}},
    {"grey Home", "Home", U"Home", 0, R::key, {0xE0, 0x47}},
    {"keypad Home", "Numpad7", U"Home", 0, R::key, {0x00, 0x47}},
    {"Ctrl grey Left", "ArrowLeft", U"ArrowLeft", ctrl, R::key, {0xE0, 0x73}},
    {"Alt grey Right: the browser's history", "ArrowRight", U"ArrowRight", alt, R::browser, {}},
    {"Alt grey Up", "ArrowUp", U"ArrowUp", alt, R::key, {0x00, 0x98}},
    {"grey Ins", "Insert", U"Insert", 0, R::key, {0xE0, 0x52}},
    {"Shift-Insert: pastes", "Insert", U"Insert", shift, R::paste, {}},
    {"grey Del", "Delete", U"Delete", 0, R::key, {0xE0, 0x53}},
    {"keypad 7 with Num Lock", "Numpad7", U"7", 0, R::key, {0x37, 0x47}},
    {"keypad point with Num Lock", "NumpadDecimal", U".", 0, R::key, {0x2E, 0x53}},
    {"keypad *", "NumpadMultiply", U"*", 0, R::key, {0x2A, 0x37}},
    {"grey /", "NumpadDivide", U"/", 0, R::key, {0x2F, 0xE0}},
    {"Ctrl-Pause: Ctrl-Break", "Pause", U"Pause", ctrl, R::key, {0x00, 0x00}},
    {"Cancel: Ctrl-Break", "Pause", U"Cancel", ctrl, R::key, {0x00, 0x00}},
    {"Shift alone", "ShiftLeft", U"Shift", shift, R::browser, {}},
    {"a dead key", "Quote", U"Dead", 0, R::browser, {}},
    {"composing", "KeyA", U"a", 0, R::browser, {}},
    // French: the letters where AZERTY has them, the scan codes physical.
    {"French a", "KeyQ", U"a", 0, R::key, {0x61, 0x10}},
    {"French Ctrl-A", "KeyQ", U"a", ctrl, R::key, {0x01, 0x10}},
    {"French e acute", "Digit2", U"\u00E9", 0, R::key, {0x82, 0x00}},
    {"French AltGr-0 at sign", "Digit0", U"@", alt_graph | ctrl | alt, R::key, {0x40, 0x0B}},
    // German: AltGr with and without its state.
    {"German AltGr-Q at sign", "KeyQ", U"@", alt_graph, R::key, {0x40, 0x10}},
    {"German AltGr-Q as Ctrl+Alt", "KeyQ", U"@", ctrl | alt, R::key, {0x40, 0x10}},
    {"German AltGr-7 brace as Ctrl+Alt", "Digit7", U"{", ctrl | alt, R::key, {0x7B, 0x08}},
    {"German AltGr-< bar as Ctrl+Alt", "IntlBackslash", U"|", ctrl | alt, R::key, {0x7C, 0x56}},
    {"German AltGr-E euro: no code", "KeyE", U"\u20AC", ctrl | alt, R::key, refused_character_key},
    {"German sharp s", "Minus", U"\u00DF", 0, R::key, {0xE1, 0x00}},
    {"German Ctrl-Z on the Y key", "KeyY", U"z", ctrl, R::key, {0x1A, 0x15}},
    // Cyrillic and Greek: with Ctrl or Alt, the physical key.
    {"Cyrillic es", "KeyC", U"\u0441", 0, R::key, refused_character_key},
    {"Cyrillic Ctrl-C", "KeyC", U"\u0441", ctrl, R::copy, {0x03, 0x2E}},
    {"Cyrillic Ctrl-T", "KeyT", U"\u0435", ctrl, R::key, {0x14, 0x14}},
    {"Cyrillic Ctrl-H", "KeyH", U"\u0440", ctrl, R::key, {0x08, 0x23}},
    {"Cyrillic Ctrl-U", "KeyU", U"\u0433", ctrl, R::key, {0x15, 0x16}},
    {"Cyrillic Alt-A", "KeyA", U"\u0444", alt, R::key, {0x00, 0x1E}},
    {"Cyrillic Ctrl-Alt-A", "KeyA", U"\u0444", ctrl | alt, R::key, {0x00, 0x1E}},
    {"Greek Ctrl-C", "KeyC", U"\u03C8", ctrl, R::copy, {0x03, 0x2E}},
    {"Greek Ctrl-Shift-C", "KeyC", U"\u03A8", ctrl | shift, R::copy, {0x03, 0x2E}},
    {"Greek beta", "KeyB", U"\u03B2", 0, R::key, {0xE1, 0x00}},
    // A Mac: Command is the system's, Option types.
    {"Command-V", "KeyV", U"v", meta | mac, R::browser, {}},
    {"Command-C", "KeyC", U"c", meta | mac, R::browser, {}},
    {"Command-R", "KeyR", U"r", meta | mac, R::browser, {}},
    {"Command-Shift-Left", "ArrowLeft", U"ArrowLeft", meta | shift | mac, R::browser, {}},
    {"Mac Ctrl-C", "KeyC", U"c", ctrl | mac, R::copy, {0x03, 0x2E}},
    {"German Mac Option-L at sign", "KeyL", U"@", alt | mac, R::key, {0x40, 0x26}},
    {"German Mac Option-7 bar", "Digit7", U"|", alt | mac, R::key, {0x7C, 0x08}},
    {"German Mac Option-5 bracket", "Digit5", U"[", alt | mac, R::key, {0x5B, 0x06}},
    {"US Mac Option-1 inverted exclamation", "Digit1", U"\u00A1", alt | mac, R::key, {0xAD, 0x00}},
};

// The outcome is checked first and the key after it, because the key has a meaning only for some
// outcomes.
TEST(BrowserKeyEvents, EachLayoutGivesThePcKeyOfTheBios) {
    for (const KeyCase& c : key_cases) {
        // The expectations are the same for all rows, so only this trace tells which row failed.
        SCOPED_TRACE(c.name);
        BrowserKeyEvent event{c.code, c.key, c.modifiers};
        // KeyCase has no field for composing, so the row is found by its name. Its other values
        // equal those of the row "a", which expects a key; if the row is renamed, the flag stays
        // off and the row fails.
        event.is_composing = std::string_view(c.name) == "composing";
        // No row expects AA AA, so a call that reports a key without writing one is caught.
        PcKey key{0xAA, 0xAA};
        R result = key_events_pc_key(event, key);
        // Compared as integers so that a mismatch is printed as two numbers.
        EXPECT_EQ(static_cast<int>(result), static_cast<int>(c.result));
        // Only key and copy have their PC key compared; the pair in a paste or browser row takes
        // no part. After a wrong result the comparison is skipped, as it would only repeat the
        // failure.
        if (result == c.result && (result == R::key || result == R::copy)) {
            EXPECT_EQ(hex(key), hex(c.pc_key));
        }
    }
}

// The browser's keys for its address bar, menu, tabs and history, each with
// the key the PC would give for it: the line editor only refuses or ignores
// that key, so the program loses nothing by leaving it to the browser.
struct BrowserKeyCase {
    const char* name;
    const char* code;
    std::u32string_view key;
    uint32_t modifiers;
    // Not expected from key_events_pc_key, which must answer browser here. It is the input for
    // classify_keyboard_key, which shows what the line editor would have done with the key.
    PcKey pc_key;
};

// A key belongs here only if both halves of the test hold: the browser gets it, and its PC key is
// one the line editor does not act on. The Cyrillic row has the same pair as Ctrl-L, {0x0C, 0x26},
// because with Ctrl the physical key counts.
const BrowserKeyCase browser_key_cases[] = {
    {"Ctrl-L: the address bar", "KeyL", U"l", ctrl, {0x0C, 0x26}},
    {"Alt-D: the address bar", "KeyD", U"d", alt, {0x00, 0x20}},
    {"Alt-F: the menu", "KeyF", U"f", alt, {0x00, 0x21}},
    {"Alt-E: the menu", "KeyE", U"e", alt, {0x00, 0x12}},
    {"Ctrl-Tab: the next tab", "Tab", U"Tab", ctrl, {0x00, 0x94}},
    {"Ctrl-Shift-Tab: the tab before", "Tab", U"Tab", ctrl | shift, {0x00, 0x94}},
    {"Ctrl-PgUp: the tab before", "PageUp", U"PageUp", ctrl, {0xE0, 0x84}},
    {"Ctrl-PgDn: the next tab", "PageDown", U"PageDown", ctrl, {0xE0, 0x76}},
    {"Alt-Left: back", "ArrowLeft", U"ArrowLeft", alt, {0x00, 0x9B}},
    {"Alt-Right: forward", "ArrowRight", U"ArrowRight", alt, {0x00, 0x9D}},
    {"Alt-Home: the home page", "Home", U"Home", alt, {0x00, 0x97}},
    {"a Cyrillic Ctrl-L", "KeyL", U"\u0434", ctrl, {0x0C, 0x26}},
};

// Ties two modules together: if the line editor begins to use one of these PC keys, this test
// fails, although the browser mapping itself has not changed.
TEST(BrowserKeyEvents, TheBrowsersOwnKeysAreLeftToIt) {
    for (const BrowserKeyCase& c : browser_key_cases) {
        SCOPED_TRACE(c.name);
        BrowserKeyEvent event{c.code, c.key, c.modifiers};
        PcKey key{};
        EXPECT_EQ(static_cast<int>(key_events_pc_key(event, key)), static_cast<int>(R::browser));
        KeyKind kind = classify_keyboard_key(c.pc_key, true).kind;
        // Either kind will do, since both mean that no input is lost. The message shows the PC key
        // because the kind alone would not tell which pair was classified.
        EXPECT_TRUE(kind == KeyKind::refused || kind == KeyKind::ignored) << hex(c.pc_key);
    }
    // Ctrl-T shows the key labels where the browser lets it through.
    PcKey key{};
    // The counterexample to the table: a browser may keep this key for itself, but when the event
    // does arrive it must be handled as a key and not be given back.
    BrowserKeyEvent ctrl_t{"KeyT", U"t", ctrl};
    EXPECT_EQ(static_cast<int>(key_events_pc_key(ctrl_t, key)), static_cast<int>(R::key));
}

// Starting again needs a new press of Enter. An Enter still held from the last input arrives with
// repeat set, and one pressed while composing belongs to the composition, so neither may count.
TEST(BrowserKeyEvents, OnlyAFreshEnterStartsAgain) {
    BrowserKeyEvent enter{"Enter", U"Enter", 0};
    EXPECT_TRUE(key_events_start_again(enter));
    // Each variant is a copy of the accepted event with one flag changed, so a failure points to
    // that flag.
    BrowserKeyEvent held = enter;
    held.repeat = true;
    EXPECT_FALSE(key_events_start_again(held));
    BrowserKeyEvent composing = enter;
    composing.is_composing = true;
    EXPECT_FALSE(key_events_start_again(composing));
    EXPECT_FALSE(key_events_start_again({"KeyA", U"a", 0}));
}

// Here there is no event, only a character. One on the US keyboard gets that key's scan code,
// shifted or not: "?" gives 35, the slash key. Others get their code page 437 code with scan code
// 00, as 81 for U+00FC, and those without a code give the refused key.
TEST(BrowserKeyEvents, TypedCharactersAreTheUsKeysOrCodePage437) {
    EXPECT_EQ(hex(key_events_pc_key_for_character(U'7')), "37 08");
    EXPECT_EQ(hex(key_events_pc_key_for_character(U'?')), "3F 35");
    EXPECT_EQ(hex(key_events_pc_key_for_character(U'\u00FC')), "81 00");
    EXPECT_EQ(hex(key_events_pc_key_for_character(U'\u4E8C')), hex(refused_character_key));
}

// As a key of the layout (here on the physical key Q) and as text without a key.
TEST(BrowserKeyEvents, TypedCharactersAsOnEveryHost) {
    for (const TypedCharacter& c : typed_characters) {
        SCOPED_TRACE(c.name);
        std::u32string key(1, c.code_point);
        // An entered value of 0 marks a character that has no code to enter. The others expect
        // scan code 0x00 even though the event names KeyQ, whose own scan code is 0x10.
        PcKey want = c.entered == 0 ? refused_character_key : PcKey{c.entered, 0x00};
        PcKey pc_key{0xAA, 0xAA};
        // An assertion, because pc_key holds nothing worth comparing unless a key was reported; it
        // ends the whole test at the first such character.
        ASSERT_EQ(key_events_pc_key({"KeyQ", key, 0}, pc_key), R::key);
        EXPECT_EQ(hex(pc_key), hex(want));
        EXPECT_EQ(hex(key_events_pc_key_for_character(c.code_point)), hex(want));
    }
}

}  // namespace
}  // namespace vorline
