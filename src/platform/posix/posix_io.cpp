// Writes and waits on descriptors, with their failures handled once.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_signals.h"

namespace vorline {

namespace {

// How long a wait rests when the kernel is short of memory for it.
constexpr int out_of_memory_rest_ms = 10;

}  // namespace

int poll_checked(pollfd* fds, nfds_t count, int timeout_ms) {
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
        exit_note_failure("poll", error);
        errno = error;
        return -2;
    }
    exit_on_failure("poll", error);
}

WriteOutcome write_fully(int fd, const char* bytes, size_t count, size_t& written, int& error) {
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
            int ready = poll_checked(fds, fds[1].fd >= 0 ? 2 : 1, -1);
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

timespec clock_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec clock_add_ms(timespec t, int ms) {
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        ++t.tv_sec;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

bool clock_before(timespec a, timespec b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

int clock_ms_until(timespec t) {
    timespec n = clock_now();
    long long ns =
        (static_cast<long long>(t.tv_sec) - n.tv_sec) * 1000000000LL + (t.tv_nsec - n.tv_nsec);
    if (ns <= 0) return 0;
    long long ms = (ns + 999999) / 1000000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

int descriptor_above_standard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

}  // namespace vorline
