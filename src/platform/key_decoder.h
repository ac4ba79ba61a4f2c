// Terminal bytes to PC keys (character code and scan code).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_characters.h"
#include "platform/pc_key.h"

namespace vorline {

// What the decoder is throwing away beyond its buffer.
enum class KeySkip : uint8_t {
    none,
    control_sequence,  // the rest of an over-long control sequence
    string,            // a terminal string up to BEL or ST
};

struct KeyDecoder {
    uint8_t erase_character = 0x7F;  // the terminal's VERASE: Backspace
    uint8_t bytes[64] = {};          // received, not yet decoded
    size_t count = 0;
    KeySkip skipping = KeySkip::none;
};

// erase_character is the terminal's VERASE; anything but 08h counts as 7Fh.
void key_decoder_reset(KeyDecoder& decoder, uint8_t erase_character);

// Appends bytes from the terminal; returns how many were taken (the rest
// must wait until keys have been taken out).
size_t key_decoder_push(KeyDecoder& decoder, const uint8_t* bytes, size_t count);

enum class KeyDecodeResult : uint8_t {
    key,        // key holds the next key
    need_more,  // the bytes so far may begin a longer sequence (also while a
                // terminal string is skipped with nothing left in the buffer)
    empty,      // nothing buffered
};

// Takes the next key out. After need_more, call again with timed_out set once
// no further byte came within the escape wait: the bytes then count as they
// stand (a lone ESC is Esc) and the rest is parsed again.
KeyDecodeResult key_decoder_next(KeyDecoder& decoder, bool timed_out, PcKey& key);

}  // namespace vorline
