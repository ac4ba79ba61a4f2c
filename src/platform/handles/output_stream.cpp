#include "platform/handles/output_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/host.h"

namespace vorline {

OutputStream output_stream;

namespace {

// 1 to 16 bytes in two words that may overlap.
inline void copy_short(char* to, const char* from, size_t count) {
    if (count >= 8) {
        uint64_t first = 0;
        uint64_t last = 0;
        std::memcpy(&first, from, 8);
        std::memcpy(&last, from + count - 8, 8);
        std::memcpy(to, &first, 8);
        std::memcpy(to + count - 8, &last, 8);
    } else if (count >= 4) {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + count - 4, 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + count - 4, &last, 4);
    } else {
        for (size_t i = 0; i < count; ++i) to[i] = from[i];
    }
}

// Out of line, so that the short copy below needs no saved registers.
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
    OutputStream& stream = output_stream;
    // The short texts of a pass are copied without a call.
    if (count > 48 || stream_capacity - stream.count < count) [[unlikely]] {
        write_long(bytes, count);
        return;
    }
    char* to = stream.bytes + stream.count;
    if (count > 16) {
        copy_short(to, bytes, 16);
        if (count > 32) copy_short(to + 16, bytes + 16, 16);
        copy_short(to + count - 16, bytes + count - 16, 16);
    } else {
        copy_short(to, bytes, count);
    }
    stream.count += count;
}

}  // namespace vorline
