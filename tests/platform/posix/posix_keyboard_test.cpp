// Whether a key is waiting, with the terminal's bytes still in the kernel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/host.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_keyboard.h"

namespace vorline {
namespace {

TEST(PosixKeyboard, BytesStillInTheTerminalAreAKeyOnlyWhenTheyMakeOne) {
    // Grows by two bytes from 3 to 151, and the final ~ makes 152.
    std::string long_sequence = "\x1b[1";
    while (long_sequence.size() < 150) long_sequence += ";1";
    long_sequence += "~";
    struct Case {
        const char* name;
        std::string bytes;
        bool waiting;
    };
    const Case cases[] = {
        {"a character", "a", true},
        {"a cursor key", "\x1b[D", true},
        {"a focus report alone", "\x1b[I", false},
        {"paste markers around nothing", "\x1b[200~\x1b[201~", false},
        {"a character behind a dropped sequence", "\x1b[99~a", true},
        // Longer than the decoder holds: dropped whole, not its tail typed.
        {"a long unknown sequence", long_sequence, false},
        {"a character behind a long sequence", long_sequence + "a", true},
        {"the terminal's answer", "\x1b[?62;22c", false},
        {"its 8-bit form", "\x9b?62;22c", false},
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // A pipe stands in for the terminal. Its read end is in place before keyboard_start, and
        // the bytes are written only after that, so they are still in the kernel when the question
        // is asked.
        posix_console.keyboard_fd = ends[0];
        keyboard_start();
        ASSERT_EQ(write(ends[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        // The write end is still open here, so a drained pipe means no data yet, not the end of
        // input.
        EXPECT_EQ(host_key_waiting(), c.waiting) << c.name;
        // Cleared before the close, so that the shared console state does not keep a closed
        // descriptor.
        posix_console.keyboard_fd = -1;
        close(ends[0]);
        close(ends[1]);
    }
}

}  // namespace
}  // namespace vorline
