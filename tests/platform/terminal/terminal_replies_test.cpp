/*
 * Checks that terminal replies are removed from an input stream while typed bytes keep their
 * order, however reads split them. Each case runs through a fresh TerminalReplies, and the
 * leftover buffer, cursor style and attributes flag are compared with the expected values.
 */
#include "platform/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorline {
namespace {

// A separate literal ends the hex escape here, so a following digit or letter a to f cannot be
// absorbed into it.
#define ESC "\x1b"

struct Taken {
    std::string keys;
    // Stays -1 when no style is reported, as in the refused case.
    int style = -1;
    bool attributes = false;
};

// Feeds the bytes in pieces of the given size, as reads bring them; what is
// held at the end counts as typed.
Taken take_in_pieces(const std::string& bytes, size_t piece) {
    TerminalReplies replies;
    std::vector<uint8_t> buffer;
    // The piece size must be above zero, or the loop never advances.
    for (size_t at = 0; at < bytes.size(); at += piece) {
        std::string part = bytes.substr(at, piece);
        buffer.insert(buffer.end(), part.begin(), part.end());
        // The returned size keeps unconsumed bytes at the front, so the next piece is appended to
        // a half-received reply.
        buffer.resize(terminal_replies_take(replies, buffer.data(), buffer.size()));
    }
    return {std::string(buffer.begin(), buffer.end()), replies.cursor_style,
            replies.attributes_came};
}

TEST(TerminalReplies, RepliesAreTakenOutAndTypingStaysInOrder) {
    struct Case {
        const char* what;
        std::string bytes;
        Taken taken;
    } cases[] = {
        {"style and attributes", ESC "P1$r6 q" ESC "\\" ESC "[?62;22c", {"", 6, true}},
        {"a valid style with 0", ESC "P0$r2 q" ESC "\\" ESC "[?1;2c", {"", 2, true}},
        {"style refused", ESC "P0$r" ESC "\\" ESC "[?1;2c", {"", -1, true}},
        {"attributes only", ESC "[?64;1;2;6;9;15;18;21;22c", {"", -1, true}},
        {"keys around them",
         "1" ESC "P1$r4 q" ESC "\\"
         "2" ESC "[A" ESC "[?6c"
         "3",
         {"1"
          "2" ESC "[A"
          "3",
          4, true}},
        {"after the attributes nothing more is a reply",
         ESC "[?6c" ESC "[?6c",
         {ESC "[?6c", -1, true}},
        {"a report of another setting: no style", ESC "P1$rm" ESC "\\", {"", -1, false}},
        {"a cut-off reply is held", ESC "P1$r2 ", {ESC "P1$r2 ", -1, false}},
        {"Esc and a key", ESC "[D" ESC "x", {ESC "[D" ESC "x", -1, false}},
    };
    for (const Case& c : cases) {
        // Pieces of 3 cut the first case's style reply inside its terminator: Esc ends the third
        // piece and the backslash starts the fourth.
        for (size_t piece : {c.bytes.size(), size_t{1}, size_t{3}}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            Taken taken = take_in_pieces(c.bytes, piece);
            EXPECT_EQ(taken.keys, c.taken.keys);
            EXPECT_EQ(taken.style, c.taken.style);
            EXPECT_EQ(taken.attributes, c.taken.attributes);
        }
    }
}

}  // namespace
}  // namespace vorline
