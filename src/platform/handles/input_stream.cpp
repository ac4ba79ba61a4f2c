/*
 * Hands out redirected input byte by byte from a block buffer; once that is used up, the read goes
 * to stdin_refill, and input_stream_filled takes in the new block.
 */
#include "platform/handles/input_stream.h"

namespace vorline {

namespace {
uint8_t input_bytes[input_capacity];
}  // namespace

HostStdinBuffer host_stdin_buffer{input_bytes, 0, 0};

StdinByte host_stdin_read_byte() {
    InputStream& in = input_stream;
    if (stdin_break_pending()) [[unlikely]] {
        return {StdinByte::break_requested, 0, HostError::none};
    }
    if (in.position < in.count) return {StdinByte::byte, in.bytes[in.position++], HostError::none};
    in.count = 0;
    in.position = 0;
    return stdin_refill();
}

// Position starts at 1 because byte 0 is returned here; with n of 0 it would stand past count.
StdinByte input_stream_filled(size_t n) {
    input_stream.count = n;
    input_stream.position = 1;
    return {StdinByte::byte, input_stream.bytes[0], HostError::none};
}

size_t input_stream_unread() {
    return input_stream.count - input_stream.position;
}

void input_stream_drop_unread() {
    input_stream.count = input_stream.position;
}

}  // namespace vorline
