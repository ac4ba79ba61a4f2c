// Browser key events to PC keys, without emscripten so that the tables can
// be checked on any build.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/pc_key.h"

namespace vorline {

// The fields of a keydown that decide the key, as the page hands them over.
struct BrowserKeyEvent {
    std::string_view code;    // KeyboardEvent.code: the physical key, by its US legend
    std::u32string_view key;  // KeyboardEvent.key: what the layout makes of it
    uint32_t modifiers = 0;   // browser_modifiers
    bool repeat = false;
    bool is_composing = false;
};

namespace browser_modifiers {
inline constexpr uint32_t shift = 0x01;
inline constexpr uint32_t ctrl = 0x02;
inline constexpr uint32_t alt = 0x04;
inline constexpr uint32_t meta = 0x08;
inline constexpr uint32_t alt_graph = 0x10;
// A Mac: Option is its layer of characters, as AltGr is elsewhere.
inline constexpr uint32_t option_types = 0x20;
}  // namespace browser_modifiers

enum class BrowserKeyResult : uint8_t {
    browser,  // not the program's: the browser and the system keep it
    key,      // the PC key; the browser does nothing with it
    paste,    // Ctrl-V: the browser pastes, and the paste is typed
    copy,     // Ctrl-C: the browser copies a selection; without one, the key
};

// The numbers the page and the host exchange: a keydown's flags, and the
// answer for it or for a key of pasted text. The page has them from
// page_codes.js, which page_codes.cpp writes from these at build time.
namespace page_flags {
inline constexpr uint32_t modifiers = 0x3F;  // browser_modifiers
inline constexpr uint32_t repeat = 0x40;
inline constexpr uint32_t is_composing = 0x80;
}  // namespace page_flags
namespace page_answer {
inline constexpr uint32_t key = 0xFFFF;  // the PC key, (scan << 8) | character
inline constexpr uint32_t character = 0xFF;
inline constexpr int kind_shift = 16;  // a keydown's BrowserKeyResult
inline constexpr uint32_t kind = 3;
inline constexpr uint32_t starts_again = 1u << 18;  // key_events_start_again below
inline constexpr uint32_t more_keys = 1u << 16;     // pasted text: keys follow this one
}  // namespace page_answer

// What a keydown gives, and the PC key for key and copy.
BrowserKeyResult key_events_pc_key(const BrowserKeyEvent& event, PcKey& key);

// Whether the keydown is a fresh press of Enter, which starts the program
// again after its end; a held Enter is not.
bool key_events_start_again(const BrowserKeyEvent& event);

// The PC key for a character typed without a key: pasted, dictated, from an
// input method or a device keyboard.
PcKey key_events_pc_key_for_character(char32_t character);

}  // namespace vorline
