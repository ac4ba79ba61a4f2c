// Writes and waits on descriptors, with their failures handled once.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_signals.h"

namespace vorline {

namespace {

// How long a wait rests when the kernel is short of memory for it.
constexpr int out_of_memory_rest_ms = 10;

}  // namespace

int io_poll(pollfd* fds, nfds_t count, int timeout_ms) {
    int n = poll(fds, count, timeout_ms);
    if (n >= 0) return n;
    int error = errno;
    if (error == EINTR || error == EAGAIN) return -1;
    if (error == ENOMEM) {
        // Blocks a moment rather than asking again at once.
        int rest =
            timeout_ms < 0 ? out_of_memory_rest_ms : std::min(timeout_ms, out_of_memory_rest_ms);
        if (rest > 0) poll(nullptr, 0, rest);
        return -1;
    }
    if (signals_ending_begun()) {
        host_exit_note_failure("poll", error);
        errno = error;
        return -2;
    }
    host_exit_on_failure("poll", error);
}

WriteOutcome io_write_fully(int fd, const char* bytes, size_t count, size_t& written, int& error) {
    written = 0;
    error = 0;
    while (written < count) {
        ssize_t n = write(fd, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (signals_ending()) return WriteOutcome::interrupted;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Someone made the descriptor non-blocking: wait until it drains.
            pollfd fds[2] = {{fd, POLLOUT, 0}, {signals_wake_fd(), POLLIN, 0}};
            int ready = io_poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
            if (ready == -2) {
                error = errno;
                return WriteOutcome::failed;
            }
            if (signals_ending()) return WriteOutcome::interrupted;
            // Another signal woke us: its flag waits for signals_act, and a
            // full pipe would make every poll return at once.
            if (ready > 0 && (fds[1].revents & POLLIN) != 0) signals_drain_wake();
            continue;
        }
        error = n < 0 ? errno : EIO;
        return WriteOutcome::failed;
    }
    return WriteOutcome::written;
}

int io_above_standard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

}  // namespace vorline
