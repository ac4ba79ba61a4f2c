// The system calls as the POSIX host makes them: writes and polls through
// their passing failures, and descriptors.
#pragma once

#include <poll.h>
#include <cstddef>

namespace vorline {

enum class WriteOutcome { written, interrupted, failed };

// Writes all of it, through EINTR, EAGAIN and short writes; interrupted when
// an ending signal came meanwhile (a second one while the program is
// already ending).
WriteOutcome io_write_fully(int fd, const char* bytes, size_t count, size_t& written, int& error);

// poll through its passing failures: EINTR and EAGAIN give -1 (look at the
// signals, then wait again), and so does ENOMEM after a short rest. Any
// other failure ends the program with a report; while it is ending already,
// it is noted and gives -2 with errno set.
int io_poll(pollfd* fds, nfds_t count, int timeout_ms);

// The descriptor moved to 3 or above, close-on-exec: with a standard handle
// closed at start, a new descriptor must not take its number.
int io_above_standard(int fd);

}  // namespace vorline
