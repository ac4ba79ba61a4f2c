// The questions put to a terminal at start, and its replies picked out of
// what it sends meanwhile: the rest is typing, kept in order for the key
// decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorline {

// The primary device attributes, which every terminal answers, after all
// it was sent before: that reply ends a wait.
inline constexpr std::string_view attributes_question = "\x1b[c";

// DECRQSS for the cursor style (DECSCUSR), then the device attributes.
inline constexpr std::string_view cursor_style_question =
    "\x1bP$q q\x1b\\"
    "\x1b[c";

struct TerminalReplies {
    int cursor_style = -1;         // the DECSCUSR style reported; -1: none
    bool attributes_came = false;  // the last reply is in: nothing more to wait for
};

// Takes the complete replies out of bytes[0, count) and closes the gaps;
// returns how many bytes are left (at their end, those that may begin a
// reply and need more bytes to tell).
size_t terminal_replies_take(TerminalReplies& replies, uint8_t* bytes, size_t count);

}  // namespace vorline
