// The redirected standard input's buffer, for the hosts that read a real
// handle: bytes come in blocks and are taken one at a time. host_stdin_read_byte
// of host.h is defined here; the host fills the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host.h"

namespace vorline {

constexpr size_t input_capacity = 64 * 1024;

// The seam's input buffer (host.h), here input_capacity bytes.
using InputStream = HostStdinBuffer;
inline InputStream& input_stream = host_stdin_buffer;

// The first of the n bytes (n > 0) the host has just read into the buffer.
StdinByte input_stream_filled(size_t n);
// Read, not yet taken: what a disk file's offset is moved back by at the end.
size_t input_stream_unread();
void input_stream_drop_unread();

// Defined by the host's stdin: a break from outside, taken before the next byte.
bool stdin_break_pending();
// Defined by the host's stdin: the buffer is empty; read into it (and give
// input_stream_filled) or say the end, the failure or the break.
StdinByte stdin_refill();

}  // namespace vorline
