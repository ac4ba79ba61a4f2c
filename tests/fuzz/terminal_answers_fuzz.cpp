// The terminal's answers taken out of a byte stream fed in pieces whose
// sizes the input chooses.
//
// Input: byte 0 chooses how many piece sizes follow (bits 0-3) and whether
// answers are owed all along (bit 4); each size byte gives a piece of 1 to
// 128 bytes (bits 0-6). The rest is the stream: its bytes, and where a byte
// is FFh, an answer (the next byte chooses which of a few, whole: the
// pieces cut them).
//
// Properties:
// - the typing is never longer than the bytes, the held bytes at most
//   answer_hold_limit, and held_before never more than what was typed;
// - while answers are owed the typing does not depend on the pieces: held
//   starts wait for the next piece rather than guess;
// - after giving up nothing is held or under way;
// - in a stream of printable ASCII, every answer put in between is taken
//   out, whatever the pieces, and the printable bytes stay in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/terminal/terminal_answers.h"

using namespace vorline;

namespace {

const char* const answers[] = {
    "\x1b[?62;22c",
    "\x9b?1;2c",
    "\x1bP1$r2 q\x1b\\",
    "\x90\x30$r\x9c",  // DCS 0 $ r ST
    "\x1b[?1;2$y",
    "\x1b[?64;1;2;6;9;15;18;21;22;28;29c",
    "\x1bP1$r6 q\x1b\\\x1b[?62c",
};

struct Run {
    std::string typing;
    bool holding = false;
};

Run run(const std::string& stream, const std::vector<size_t>& pieces, bool owed) {
    TerminalAnswers a;
    if (owed) {
        answers_asked(a, true);
        a.attributes_owed = 1 << 20;  // never all answered
    }
    Run r;
    size_t at = 0;
    size_t next_piece = 0;
    while (at < stream.size()) {
        size_t size = next_piece < pieces.size() ? pieces[next_piece++] : stream.size() - at;
        size = std::min(size, stream.size() - at);
        std::vector<uint8_t> typing(size + answer_hold_limit);
        size_t held_before = 0;
        size_t count = answers_take(a, reinterpret_cast<const uint8_t*>(stream.data() + at), size,
                                    typing.data(), held_before);
        FUZZ_CHECK(count <= size + answer_hold_limit);
        FUZZ_CHECK(held_before <= count);
        FUZZ_CHECK(a.held_count <= answer_hold_limit);
        r.typing.append(typing.begin(), typing.begin() + static_cast<long>(count));
        at += size;
    }
    r.holding = answers_holding(a);
    uint8_t held[answer_hold_limit];
    size_t released = answers_give_up(a, held);
    FUZZ_CHECK(released <= answer_hold_limit);
    FUZZ_CHECK(!answers_holding(a) && !answers_under_way(a) && !answers_owed(a));
    r.typing.append(held, held + released);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t piece_count = data[0] & 0x0F;
    bool owed = (data[0] & 0x10) != 0;
    size_t at = 1;
    std::vector<size_t> pieces;
    for (; pieces.size() < piece_count && at < size; ++at) {
        pieces.push_back(static_cast<size_t>(data[at] & 0x7F) + 1);
    }
    std::string stream;
    std::string printable;  // the stream's printable ASCII alone
    bool only_printable = true;
    for (; at < size; ++at) {
        uint8_t byte = data[at];
        if (byte == 0xFF && at + 1 < size) {
            stream += answers[data[++at] % (sizeof answers / sizeof answers[0])];
            continue;
        }
        stream.push_back(static_cast<char>(byte));
        if (byte >= 0x20 && byte <= 0x7E) {
            printable.push_back(static_cast<char>(byte));
        } else {
            only_printable = false;
        }
    }
    Run whole = run(stream, {}, owed);
    FUZZ_CHECK(whole.typing.size() <= stream.size());
    Run cut = run(stream, pieces, owed);
    FUZZ_CHECK(cut.typing.size() <= stream.size());
    if (owed) FUZZ_CHECK(cut.typing == whole.typing);
    if (only_printable) {
        FUZZ_CHECK(whole.typing == printable);
        if (owed) FUZZ_CHECK(cut.typing == printable);
    }
    return 0;
}
