/*
 * Filters terminal input in place: typed bytes are copied down over the replies taken out, and
 * what the replies said goes into TerminalReplies. At each ESC, reply_at picks a matcher by the
 * second byte. A partial match ends the scan, and the held tail must come back at the front of the
 * next call with more bytes behind it. Once the device attributes have come, bytes pass through
 * unexamined.
 */
#include "platform/terminal/terminal_replies.h"

#include <cstring>

namespace vorline {
namespace {

constexpr uint8_t esc = 0x1B;
// Longer than any reply asked for; a longer run is no reply.
constexpr size_t reply_limit = 64;

enum class Reply : uint8_t { none, partial, cursor_style, no_style, attributes };
struct Match {
    Reply kind = Reply::none;
    size_t length = 0;
    int style = -1;
};

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// DECRPSS: ESC P 1 $ r <setting> ESC \ (terminals differ on 0 and 1 for a
// valid answer); the setting is "N SP q" for a style.
Match status_string(const uint8_t* bytes, size_t count) {
    // The 0 only fills the place of the digit, which the loop tests on its own.
    static constexpr uint8_t head[] = {esc, 'P', 0, '$', 'r'};
    size_t i = 0;
    for (; i < sizeof head; ++i) {
        if (i == count) return {Reply::partial};
        bool fits = i == 2 ? bytes[i] == '0' || bytes[i] == '1' : bytes[i] == head[i];
        if (!fits) return {};
    }
    size_t body = i;
    for (;; ++i) {
        // The end takes two bytes, so an ESC in the last place is still partial.
        if (i + 1 >= count) return i >= reply_limit ? Match{} : Match{Reply::partial};
        if (i >= reply_limit) return {};
        if (bytes[i] == esc) break;
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) return {};
    }
    if (bytes[i + 1] != '\\') return {};
    size_t end = i;
    Match match{Reply::no_style, end + 2};
    // Stopping at 100 keeps style from overflowing: for 1234 the loop ends at 123 with j on the 4,
    // and the answer counts as no_style.
    int style = 0;
    size_t j = body;
    while (j < end && is_digit(bytes[j]) && style < 100) style = style * 10 + (bytes[j++] - '0');
    if (j > body && j + 2 == end && bytes[j] == ' ' && bytes[j + 1] == 'q') {
        match.kind = Reply::cursor_style;
        match.style = style;
    }
    return match;
}

// DA: ESC [ ? numbers separated by ; then c.
Match device_attributes(const uint8_t* bytes, size_t count) {
    if (count < 3) return {count == 2 && bytes[1] == '[' ? Reply::partial : Reply::none};
    if (bytes[1] != '[' || bytes[2] != '?') return {};
    for (size_t i = 3; i < reply_limit; ++i) {
        if (i == count) return {Reply::partial};
        if (bytes[i] == 'c') return {Reply::attributes, i + 1};
        if (!is_digit(bytes[i]) && bytes[i] != ';') return {};
    }
    return {};
}

Match reply_at(const uint8_t* bytes, size_t count) {
    if (count < 2) return {Reply::partial};
    if (bytes[1] == 'P') return status_string(bytes, count);
    if (bytes[1] == '[') return device_attributes(bytes, count);
    return {};
}

}  // namespace

size_t terminal_replies_take(TerminalReplies& replies, uint8_t* bytes, size_t count) {
    size_t kept = 0;
    size_t i = 0;
    while (i < count) {
        // A typed ESC with nothing after it is held as well, until the next byte tells or the
        // attributes have come.
        if (bytes[i] == esc && !replies.attributes_came) {
            Match match = reply_at(bytes + i, count - i);
            if (match.kind == Reply::partial) {
                size_t held = count - i;
                std::memmove(bytes + kept, bytes + i, held);
                return kept + held;
            }
            if (match.kind == Reply::cursor_style) replies.cursor_style = match.style;
            if (match.kind == Reply::attributes) replies.attributes_came = true;
            if (match.kind != Reply::none) {
                i += match.length;
                continue;
            }
        }
        // kept never passes i, so no unread byte is overwritten.
        bytes[kept++] = bytes[i++];
    }
    return kept;
}

}  // namespace vorline
