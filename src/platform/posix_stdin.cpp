// Redirected standard input, read in blocks.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/host.h"
#include "platform/posix_backend.h"
#include "platform/posix_errors.h"

namespace vorline {

namespace {

// Hands out standard input byte by byte from a block, reading the next one only when position has
// caught up with count. The bytes between the two are read but not yet handed out, and a regular
// file can be wound back over them. That needs stdin_start to have run first.
constexpr size_t input_capacity = 64 * 1024;

struct RedirectedInput {
    uint8_t bytes[input_capacity];
    size_t count = 0;
    size_t position = 0;
    bool regular_file = false;  // its offset can be given back at the end
};

RedirectedInput input;

bool readable_now() {
    pollfd fd{0, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

void wait_readable() {
    // The wake descriptor ends the wait when a signal comes, even one just before poll.
    pollfd fds[2] = {{0, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
    poll(fds, 2, -1);
}

StdinByte refill() {
    stream_flush();
    for (;;) {
        signals_act();
        if (signals_break_pending(true)) return {StdinByte::break_requested, 0, HostError::none};
        // The screen shows what is there before the program sits waiting.
        if (!input.regular_file && !readable_now()) screen_present();
        ssize_t n = read(0, input.bytes, input_capacity);
        if (n > 0) {
            input.count = static_cast<size_t>(n);
            // Byte 0 is handed out by this very return.
            input.position = 1;
            return {StdinByte::byte, input.bytes[0], HostError::none};
        }
        if (n == 0) return {StdinByte::end, 0, HostError::none};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_readable();
            continue;
        }
        return {StdinByte::failed, 0, host_error_from_errno(errno)};
    }
}

}  // namespace

void stdin_start() {
    struct stat st {};
    input.regular_file = fstat(0, &st) == 0 && S_ISREG(st.st_mode);
}

StdinByte stdin_read_byte() {
    if (signals_break_pending(true)) [[unlikely]] {
        return {StdinByte::break_requested, 0, HostError::none};
    }
    if (input.position < input.count)
        return {StdinByte::byte, input.bytes[input.position++], HostError::none};
    // Emptied first, so that an end, break or failure in refill leaves nothing counted as unread.
    input.count = 0;
    input.position = 0;
    return refill();
}

void stdin_return_unread() {
    size_t unread = input.count - input.position;
    if (!input.regular_file || unread == 0) return;
    // With 100 bytes read and 30 handed out, this seeks by -70 and count drops to 30. The cast
    // comes before the minus because size_t is unsigned.
    if (lseek(0, -static_cast<off_t>(unread), SEEK_CUR) != -1) input.count = input.position;
}

}  // namespace vorline
