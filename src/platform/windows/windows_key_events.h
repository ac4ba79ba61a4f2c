// Console key events to PC keys, without the Windows headers so that the
// tables can be checked on any build.
#pragma once

#include <cstdint>

#include "platform/machine/pc_key.h"

namespace vorline {

// The fields of a console KEY_EVENT_RECORD that decide the key; the values
// are those of the Windows headers (checked against them where they exist).
struct ConsoleKeyEvent {
    bool key_down = true;
    uint16_t virtual_key = 0;
    uint8_t scan = 0;            // wVirtualScanCode
    char16_t character = 0;      // uChar.UnicodeChar
    uint32_t control_state = 0;  // dwControlKeyState
};

namespace console_key_state {
inline constexpr uint32_t right_alt = 0x0001;
inline constexpr uint32_t left_alt = 0x0002;
inline constexpr uint32_t right_ctrl = 0x0004;
inline constexpr uint32_t left_ctrl = 0x0008;
inline constexpr uint32_t shift = 0x0010;
inline constexpr uint32_t num_lock = 0x0020;
inline constexpr uint32_t enhanced = 0x0100;
}  // namespace console_key_state

namespace virtual_keys {
inline constexpr uint16_t cancel = 0x03;  // Ctrl-Break
inline constexpr uint16_t back = 0x08;
inline constexpr uint16_t tab = 0x09;
inline constexpr uint16_t enter = 0x0D;
inline constexpr uint16_t shift = 0x10;
inline constexpr uint16_t control = 0x11;
inline constexpr uint16_t menu = 0x12;
inline constexpr uint16_t pause = 0x13;
inline constexpr uint16_t capital = 0x14;
inline constexpr uint16_t escape = 0x1B;
inline constexpr uint16_t space = 0x20;
inline constexpr uint16_t prior = 0x21;
inline constexpr uint16_t next = 0x22;
inline constexpr uint16_t end = 0x23;
inline constexpr uint16_t home = 0x24;
inline constexpr uint16_t left = 0x25;
inline constexpr uint16_t up = 0x26;
inline constexpr uint16_t right = 0x27;
inline constexpr uint16_t down = 0x28;
inline constexpr uint16_t insert = 0x2D;
inline constexpr uint16_t del = 0x2E;
inline constexpr uint16_t numpad0 = 0x60;
inline constexpr uint16_t multiply = 0x6A;
inline constexpr uint16_t add = 0x6B;
inline constexpr uint16_t subtract = 0x6D;
inline constexpr uint16_t decimal = 0x6E;
inline constexpr uint16_t divide = 0x6F;
inline constexpr uint16_t f1 = 0x70;
inline constexpr uint16_t f12 = 0x7B;
inline constexpr uint16_t num_lock = 0x90;
inline constexpr uint16_t scroll = 0x91;
}  // namespace virtual_keys

// What a key event gives: nothing (key-up, a modifier alone, a key that types
// nothing, or Ctrl-Break, which the control handler reports instead) or a PC
// key. Alt's key-up gives the character Alt with keypad digits composed.
enum class KeyEventResult : uint8_t { none, key };

// The PC key the keyboard BIOS (enhanced functions) would have given for the
// key with these modifiers; characters outside ASCII are entered as their
// code page 437 code or refused.
KeyEventResult key_events_pc_key(const ConsoleKeyEvent& event, PcKey& key);

}  // namespace vorline
