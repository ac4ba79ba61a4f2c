// Terminal bytes to PC keys (character code and scan code).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/key_characters.h"
#include "platform/machine/pc_key.h"

namespace vorline {

// What the decoder is throwing away beyond its buffer.
enum class KeySkip : uint8_t {
    none,
    control_sequence,  // the rest of an over-long control sequence
    string,            // a terminal string up to BEL or ST
};

struct KeyDecoder {
    uint8_t erase_character = 0x7F;  // the terminal's VERASE: Backspace
    bool line_feed_enters = false;   // LF is Enter, as a line terminal sends it
    uint8_t bytes[64] = {};          // received, not yet decoded
    size_t count = 0;
    KeySkip skipping = KeySkip::none;
    bool key_ready = false;  // ready_key was decoded ahead and not yet taken
    PcKey ready_key{};
};

// erase_character is the terminal's VERASE; anything but 08h counts as 7Fh.
// line_feed_enters for a terminal that ends its lines with LF alone (an
// editor's shell buffer sends a typed line so).
void key_decoder_reset(KeyDecoder& decoder, uint8_t erase_character, bool line_feed_enters = false);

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

// Whether a key can be taken out now, without further bytes or an escape
// wait. Decodes ahead to know: sequences that make no key (pastes' markers,
// focus reports, unknown keys) are dropped meanwhile, so a "yes" is never
// about bytes that come to nothing. The key stays for key_decoder_next.
// timed_out as for key_decoder_next.
bool key_decoder_has_key(KeyDecoder& decoder, bool timed_out = false);

// key_decoder_has_key over the decoder and bytes that wait outside it (read,
// not yet pushed): pushes them as they fit; a full buffer that still waits
// counts as it stands. taken: how many of them were pushed.
bool key_decoder_has_key_after(KeyDecoder& decoder, const uint8_t* bytes, size_t count,
                               size_t& taken);

}  // namespace vorline
