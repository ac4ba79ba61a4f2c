// The standard output stream's buffer, for the hosts that write it to a real
// handle: bytes gather here and go out in large writes, before every wait
// for input and at every end. host_stream_write_byte and host_stream_write of host.h
// are defined here; the host writes the buffer out.
#pragma once

#include <cstddef>

#include "platform/host.h"

namespace vorline {

constexpr size_t stream_capacity = 64 * 1024;

// The seam's stream buffer (host.h), here stream_capacity bytes.
using OutputStream = HostStreamBuffer;
inline OutputStream& output_stream = host_stream_buffer;

// Defined by the host's stream: the buffer is full, write it out. It leaves the buffer
// empty (what cannot be written is lost, as DOS lost it on a full disk).
void stream_full();

}  // namespace vorline
