// Redirected standard input, read in blocks.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/handles/input_stream.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/posix/posix_error_kinds.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_signals.h"

namespace vorline {

namespace {

bool regular_file = false;  // its offset can be given back at the end

bool readable_now() {
    pollfd fd{0, POLLIN, 0};
    return io_poll(&fd, 1, 0) > 0;
}

void wait_readable() {
    pollfd fds[2] = {{0, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
    io_poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
}

}  // namespace

bool stdin_break_pending() {
    return signals_break_pending(true);
}

StdinByte stdin_refill() {
    stream_flush();
    for (;;) {
        signals_act();
        if (signals_break_pending(true)) return {StdinByte::break_requested, 0, HostError::none};
        // The screen shows what is there before the program sits waiting.
        if (!regular_file && !readable_now()) screen_present();
        ssize_t n = read(0, input_stream.bytes, input_capacity);
        if (n > 0) return input_stream_filled(static_cast<size_t>(n));
        if (n == 0) return {StdinByte::end, 0, HostError::none};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_readable();
            continue;
        }
        return {StdinByte::failed, 0, error_kinds_from_errno(errno)};
    }
}

void stdin_start() {
    struct stat st {};
    regular_file = fstat(0, &st) == 0 && S_ISREG(st.st_mode);
}

// Safe inside a signal handler.
void stdin_return_unread() {
    size_t unread = input_stream_unread();
    if (!regular_file || unread == 0) return;
    if (lseek(0, -static_cast<off_t>(unread), SEEK_CUR) == -1) {
        // The next reader of the file would start at the wrong byte.
        host_exit_note_failure("seeking back on standard input", errno);
        return;
    }
    input_stream_drop_unread();
}

}  // namespace vorline
