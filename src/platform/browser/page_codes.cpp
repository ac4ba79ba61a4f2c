// Writes, at build time, what the page must share with the host: the
// numbers of page_codes.js, and the code points the screen font must hold.
//
//   page_codes MODULE.js CODE_POINTS.txt
#include <cstdio>

#include "platform/browser/browser_key_events.h"
#include "platform/machine/cp437_glyphs.h"

namespace vorline {
namespace {

// Turns compiled-in constants into two text files, so the page's script and the font list take
// their values from the same headers as the host. main checks the arguments, then runs
// write_module and write_code_points in that order. Each opens, fills and closes its own file and
// returns false when opening or closing fails, which main turns into exit code 1.
bool write_module(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return false;
    namespace mod = browser_modifiers;
    // Names and values pair up by position alone, so a new entry needs its place in both the text
    // and the arguments. Values come out in decimal: starts_again, 1 << 18, is written as 262144.
    std::fprintf(out,
                 "// Written by the build from the browser host's own numbers "
                 "(src/platform/browser/page_codes.cpp).\n"
                 "// A keydown's flags for the host's reader.\n"
                 "export const flag = { shift: %u, ctrl: %u, alt: %u, meta: %u, altGraph: %u, "
                 "optionTypes: %u, repeat: %u, composing: %u };\n"
                 "// The host's answer: the PC key, a keydown's kind, whether it starts the "
                 "program again, whether pasted text has more keys.\n"
                 "export const answer = { key: %u, character: %u, kindShift: %d, kind: %u, "
                 "startsAgain: %u, moreKeys: %u };\n"
                 "// The kinds of a keydown.\n"
                 "export const Kind = { browser: %d, key: %d, paste: %d, copy: %d };\n",
                 mod::shift, mod::ctrl, mod::alt, mod::meta, mod::alt_graph, mod::option_types,
                 page_flags::repeat, page_flags::is_composing, page_answer::key,
                 page_answer::character, page_answer::kind_shift, page_answer::kind,
                 page_answer::starts_again, page_answer::more_keys,
                 static_cast<int>(BrowserKeyResult::browser),
                 static_cast<int>(BrowserKeyResult::key), static_cast<int>(BrowserKeyResult::paste),
                 static_cast<int>(BrowserKeyResult::copy));
    // Closing flushes what is still buffered, so a full disk may first show here.
    return std::fclose(out) == 0;
}

bool write_code_points(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return false;
    // The counter is wider than a byte: a uint8_t would wrap from FFh to 0 and the loop would
    // never end.
    for (unsigned code = 0; code <= 0xFF; ++code) {
        // One line per code, in code order, padded to four hex digits: 41h becomes 0041.
        std::fprintf(out, "%04X\n",
                     static_cast<unsigned>(cp437_code_point(static_cast<uint8_t>(code))));
    }
    return std::fclose(out) == 0;
}

}  // namespace
}  // namespace vorline

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: page_codes MODULE.js CODE_POINTS.txt\n", stderr);
        return 2;
    }
    // When the module fails, the code points are not attempted.
    if (!vorline::write_module(argv[1]) || !vorline::write_code_points(argv[2])) {
        // Comes straight after the failed call, while errno still holds its cause.
        std::perror("page_codes");
        return 1;
    }
    return 0;
}
