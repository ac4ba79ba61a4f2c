#include "platform/handles/output_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/host.h"

namespace vorline {

namespace {
char stream_bytes[stream_capacity];
}  // namespace

HostStreamBuffer host_stream_buffer{stream_bytes, 0, stream_capacity};

namespace {

// Out of line, so that host_stream_write's short copy needs no saved registers.
[[gnu::noinline]] void write_long(const char* bytes, size_t count) {
    OutputStream& stream = output_stream;
    while (count > 0) {
        if (stream.count == stream_capacity) stream_full();
        size_t take = std::min(count, stream_capacity - stream.count);
        std::memcpy(stream.bytes + stream.count, bytes, take);
        stream.count += take;
        bytes += take;
        count -= take;
    }
}

}  // namespace

void host_stream_write_byte(uint8_t byte) {
    OutputStream& stream = output_stream;
    if (stream.count == stream_capacity) [[unlikely]] {
        stream_full();
    }
    stream.bytes[stream.count++] = static_cast<char>(byte);
}

void host_stream_write(const char* bytes, size_t count) {
    // The short texts of a pass are copied without a call.
    if (!host_stream_put_short(bytes, count)) [[unlikely]] {
        write_long(bytes, count);
    }
}

}  // namespace vorline
