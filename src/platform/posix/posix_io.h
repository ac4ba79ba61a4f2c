// The system calls as the POSIX host makes them: writes and polls through
// their passing failures, descriptors and the monotonic clock.
#pragma once

#include <poll.h>
#include <cstddef>
#include <ctime>

namespace vorline {

enum class WriteOutcome { written, interrupted, failed };

// Writes all of it, through EINTR, EAGAIN and short writes; interrupted when
// an ending signal came meanwhile (a second one while the program is
// already ending).
WriteOutcome write_fully(int fd, const char* bytes, size_t count, size_t& written, int& error);

// poll through its passing failures: EINTR and EAGAIN give -1 (look at the
// signals, then wait again), and so does ENOMEM after a short rest. Any
// other failure ends the program with a report; while it is ending already,
// it is noted and gives -2 with errno set.
int poll_checked(pollfd* fds, nfds_t count, int timeout_ms);

// The descriptor moved to 3 or above, close-on-exec: with a standard handle
// closed at start, a new descriptor must not take its number.
int descriptor_above_standard(int fd);

// The monotonic clock, for the waits.
timespec clock_now();
timespec clock_add_ms(timespec t, int ms);
bool clock_before(timespec a, timespec b);
// Milliseconds left until t, rounded up so a wait never ends early.
int clock_ms_until(timespec t);

}  // namespace vorline
