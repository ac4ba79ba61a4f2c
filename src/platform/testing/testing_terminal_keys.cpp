/*
 * Feeds scripted terminal bytes through a key decoder and offers the keys to the testing host as
 * its key source. Pushed bytes wait in a string until the host asks, and waiting then moves them
 * into the decoder, from which read takes the key. testing_terminal_keys_start must follow
 * testing_host_reset, which drops the source.
 */
#include "platform/testing/testing_terminal_keys.h"

#include <cstdint>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/testing/testing_host.h"

namespace vorline {

namespace {

struct TerminalKeys {
    KeyDecoder decoder;
    std::string bytes;
    size_t position = 0;
};

TerminalKeys terminal;

void forget() {
    key_decoder_reset(terminal.decoder, 0x7F);
    terminal.bytes.clear();
    terminal.position = 0;
}

// As the terminal host asks: the decoder and the bytes behind it.
bool waiting() {
    size_t taken = 0;
    // The pointer is worked out afresh at each call, because a push may move the string's storage.
    bool ready = key_decoder_has_key_after(
        terminal.decoder,
        reinterpret_cast<const uint8_t*>(terminal.bytes.data()) + terminal.position,
        terminal.bytes.size() - terminal.position, taken);
    // Moves on even when no key is ready, or the start of a sequence would be fed twice.
    terminal.position += taken;
    return ready;
}

bool read(PcKey& key) {
    return key_decoder_next(terminal.decoder, false, key) == KeyDecodeResult::key;
}

bool time_out() {
    return key_decoder_has_key(terminal.decoder, true);
}

}  // namespace

void testing_terminal_keys_start() {
    // Starts with an empty decoder, so that nothing is left over from an earlier test.
    forget();
    testing_host_set_key_source({waiting, read, time_out, forget});
}

void testing_terminal_keys_push(std::string_view bytes) {
    terminal.bytes.append(bytes);
}

void testing_terminal_keys_time_out() {
    time_out();
}

}  // namespace vorline
