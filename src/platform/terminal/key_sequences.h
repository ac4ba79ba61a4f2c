// PC keys for the bytes and escape sequences terminals send.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/pc_key.h"

namespace vorline {

// A byte 00h..7Fh other than ESC, typed alone.
PcKey key_for_ascii(uint8_t byte, uint8_t erase_character);

// ESC then a byte 20h..7Eh: Alt held with the key that types the byte.
PcKey alt_key_for_ascii(uint8_t byte);

// A complete ESC [ (or, with ss3, ESC O) sequence split into its parameter
// bytes, intermediate bytes and final byte. False for a sequence that is no
// key: it is then dropped.
bool key_for_sequence(bool ss3, std::span<const uint8_t> parameters,
                      std::span<const uint8_t> intermediates, uint8_t final_byte, PcKey& key);

// ESC [ [ A..E: F1..F5 of the text console.
bool key_for_console_function_key(uint8_t letter, PcKey& key);

}  // namespace vorline
