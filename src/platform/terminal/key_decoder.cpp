#include "platform/terminal/key_decoder.h"

#include <cstring>
#include <span>

#include "platform/machine/key_characters.h"
#include "platform/machine/utf8.h"
#include "platform/terminal/key_sequences.h"

namespace vorline {
namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t bel = 0x07;
constexpr uint8_t can = 0x18;
constexpr uint8_t sub = 0x1A;
constexpr PcKey esc_key{0x1B, 0x01};

// Longest control sequence kept whole, ESC and final byte included; a longer
// one is skipped to its end. Well below the buffer, so a sequence still
// waiting for bytes never fills it.
constexpr size_t sequence_limit = 32;
static_assert(sequence_limit < sizeof(KeyDecoder::bytes));

bool is_parameter(uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool is_final(uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// What the bytes at the front of the buffer make.
enum class FrontKind : uint8_t {
    key,         // a key, taking length bytes
    dropped,     // no key, taking length bytes
    incomplete,  // all buffered bytes may begin something longer
    too_long,    // length bytes of a control sequence whose end is skipped
    string,      // length bytes open a terminal string, which is skipped
};
struct Front {
    FrontKind kind;
    size_t length = 0;
    PcKey key{};
};

Front take(size_t length, PcKey key) {
    return {FrontKind::key, length, key};
}
Front drop(size_t length) {
    return {FrontKind::dropped, length, {}};
}
Front wait() {
    return {FrontKind::incomplete, 0, {}};
}

bool digits_only(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return false;
    for (uint8_t byte : bytes) {
        if (byte < '0' || byte > '9') return false;
    }
    return true;
}

// ESC [ or ESC O, then parameter bytes, intermediate bytes and a final byte.
Front parse_control_sequence(const uint8_t* bytes, size_t count) {
    bool ss3 = bytes[1] == 'O';
    if (!ss3 && count > 2) {
        if (bytes[2] == '[') {  // the text console's ESC [ [ A..E
            if (count < 4) return wait();
            PcKey key;
            if (!is_final(bytes[3])) return drop(3);
            return key_for_console_function_key(bytes[3], key) ? take(4, key) : drop(4);
        }
        if (bytes[2] == 'M') return count < 6 ? wait() : drop(6);  // mouse report, 3 raw bytes
    }
    size_t parameters_end = 2;
    while (parameters_end < count && is_parameter(bytes[parameters_end])) ++parameters_end;
    std::span<const uint8_t> parameters(bytes + 2, parameters_end - 2);
    for (size_t i = 2; i < count && i < sequence_limit; ++i) {
        uint8_t byte = bytes[i];
        // rxvt ends Shift forms with '$', which is an intermediate byte elsewhere.
        if (byte == '$' && !ss3 && i == parameters_end && digits_only(parameters)) {
            PcKey key;
            return key_for_sequence(false, parameters, {}, '$', key) ? take(i + 1, key)
                                                                     : drop(i + 1);
        }
        if (is_parameter(byte) || is_intermediate(byte)) continue;
        if (!is_final(byte)) return drop(i);  // broken off; that byte starts afresh
        PcKey key;
        bool known = key_for_sequence(
            ss3, parameters, std::span(bytes + parameters_end, i - parameters_end), byte, key);
        // A parameter byte after an intermediate one leaves the sequence unknown.
        for (size_t j = parameters_end; j < i; ++j) known = known && is_intermediate(bytes[j]);
        return known ? take(i + 1, key) : drop(i + 1);
    }
    if (count < sequence_limit) return wait();
    return {FrontKind::too_long, sequence_limit, {}};
}

bool opens_string(uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

Front parse_escape(const uint8_t* bytes, size_t count) {
    if (count < 2) return wait();
    uint8_t next = bytes[1];
    if (next == '[' || next == 'O') return parse_control_sequence(bytes, count);
    if (opens_string(next)) {
        // Alone it is Alt with that key; only a third byte makes it a string.
        if (count < 3) return wait();
        return {FrontKind::string, 2, {}};
    }
    if (next >= 0x20 && next <= 0x7E) return take(2, alt_key_for_ascii(next));
    switch (next) {
        case 0x08:
        case 0x7F:
            return take(2, {0x00, 0x0E});  // Alt-Backspace
        case 0x09:
            return take(2, {0x00, 0xA5});  // Alt-Tab
        case 0x0D:
            return take(2, {0x00, 0x1C});  // Alt-Enter
        default:
            return take(1, esc_key);  // the next byte starts afresh
    }
}

// UTF-8; a broken sequence counts once, the byte that broke it starts afresh.
Front parse_utf8(const uint8_t* bytes, size_t count) {
    Utf8Step step = decode_utf8(bytes, count);
    switch (step.kind) {
        case Utf8Step::incomplete:
            return wait();
        case Utf8Step::invalid:
            return take(step.length, refused_character_key);
        case Utf8Step::character:
            break;
    }
    return take(step.length, key_for_typed_character(step.code_point));
}

Front parse_front(const KeyDecoder& decoder) {
    uint8_t byte = decoder.bytes[0];
    if (byte == esc) return parse_escape(decoder.bytes, decoder.count);
    if (byte >= 0x80) return parse_utf8(decoder.bytes, decoder.count);
    if (byte == '\n' && decoder.line_feed_enters) return take(1, key_for_ascii('\r', 0x7F));
    return take(1, key_for_ascii(byte, decoder.erase_character));
}

// The escape wait ran out with all buffered bytes waiting for more.
bool settle_incomplete(const KeyDecoder& decoder, PcKey& key) {
    if (decoder.bytes[0] != esc) {
        key = refused_character_key;  // a UTF-8 sequence cut short
        return true;
    }
    if (decoder.count == 1) {
        key = esc_key;
        return true;
    }
    if (decoder.count == 2) {
        key = alt_key_for_ascii(decoder.bytes[1]);
        return true;
    }
    return false;  // part of a control sequence: dropped
}

void consume(KeyDecoder& decoder, size_t length) {
    std::memmove(decoder.bytes, decoder.bytes + length, decoder.count - length);
    decoder.count -= length;
}

// Throws away buffered bytes of a skipped sequence; true when it has ended.
bool skip(KeyDecoder& decoder) {
    size_t i = 0;
    bool ended = false;
    while (i < decoder.count && !ended) {
        uint8_t byte = decoder.bytes[i];
        if (decoder.skipping == KeySkip::control_sequence) {
            if (is_parameter(byte) || is_intermediate(byte)) {
                ++i;
            } else {
                if (is_final(byte)) ++i;
                ended = true;  // anything else begins something new
            }
        } else if (byte == bel || byte == can || byte == sub) {
            ++i, ended = true;
        } else if (byte == esc) {
            if (i + 1 == decoder.count) break;  // ST may follow
            if (decoder.bytes[i + 1] == '\\') i += 2;
            ended = true;  // any other ESC begins something new
        } else {
            ++i;
        }
    }
    consume(decoder, i);
    if (ended) decoder.skipping = KeySkip::none;
    return ended;
}

}  // namespace

void key_decoder_reset(KeyDecoder& decoder, uint8_t erase_character, bool line_feed_enters) {
    decoder = {};
    decoder.erase_character = erase_character == 0x08 ? 0x08 : 0x7F;
    decoder.line_feed_enters = line_feed_enters;
}

size_t key_decoder_push(KeyDecoder& decoder, const uint8_t* bytes, size_t count) {
    size_t room = sizeof decoder.bytes - decoder.count;
    size_t taken = count < room ? count : room;
    if (taken > 0) std::memcpy(decoder.bytes + decoder.count, bytes, taken);
    decoder.count += taken;
    return taken;
}

KeyDecodeResult key_decoder_next(KeyDecoder& decoder, bool timed_out, PcKey& key) {
    if (decoder.key_ready) {
        decoder.key_ready = false;
        key = decoder.ready_key;
        return KeyDecodeResult::key;
    }
    for (;;) {
        if (decoder.skipping != KeySkip::none && !skip(decoder)) {
            if (!timed_out) return KeyDecodeResult::need_more;
            // Cut off: later bytes start afresh. An ESC left over began the ST.
            decoder.skipping = KeySkip::none;
            decoder.count = 0;
        }
        if (decoder.count == 0) return KeyDecodeResult::empty;
        Front front = parse_front(decoder);
        switch (front.kind) {
            case FrontKind::key:
                consume(decoder, front.length);
                key = front.key;
                return KeyDecodeResult::key;
            case FrontKind::dropped:
                consume(decoder, front.length);
                break;
            case FrontKind::too_long:
                consume(decoder, front.length);
                decoder.skipping = KeySkip::control_sequence;
                break;
            case FrontKind::string:
                consume(decoder, front.length);
                decoder.skipping = KeySkip::string;
                break;
            case FrontKind::incomplete: {
                if (!timed_out) return KeyDecodeResult::need_more;
                bool settled = settle_incomplete(decoder, key);
                decoder.count = 0;
                if (settled) return KeyDecodeResult::key;
                break;
            }
        }
    }
}

bool key_decoder_has_key(KeyDecoder& decoder, bool timed_out) {
    if (decoder.key_ready) return true;
    PcKey key;
    if (key_decoder_next(decoder, timed_out, key) != KeyDecodeResult::key) return false;
    decoder.key_ready = true;
    decoder.ready_key = key;
    return true;
}

bool key_decoder_has_key_after(KeyDecoder& decoder, const uint8_t* bytes, size_t count,
                               size_t& taken) {
    taken = 0;
    for (;;) {
        taken += key_decoder_push(decoder, bytes + taken, count - taken);
        if (key_decoder_has_key(decoder)) return true;
        if (taken == count) return false;
        if (key_decoder_has_key(decoder, true)) return true;
    }
}

}  // namespace vorline
