// The standard output stream: bytes gather in a buffer and go out in large
// writes, before every wait for input and at every end.
#include <unistd.h>
#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/posix_backend.h"

namespace vorline {

namespace {

constexpr size_t stream_capacity = 64 * 1024;

struct OutputStream {
    char bytes[stream_capacity];
    size_t count = 0;
};

OutputStream stream;

// Write errors lose the data and the program goes on, as DOS did with a
// full disk. Only an ending signal keeps the rest for the end to write.
void write_out() {
    if (stream.count == 0) return;
    size_t written = 0;
    int error = 0;
    if (write_fully(1, stream.bytes, stream.count, written, error) == WriteOutcome::interrupted) {
        std::memmove(stream.bytes, stream.bytes + written, stream.count - written);
        stream.count -= written;
        return;
    }
    stream.count = 0;
}

// A full buffer goes out. A long run of output without a wait still answers
// signals here, and an ending signal that held the buffer back ends the
// program from here.
[[gnu::noinline]] void make_room() {
    write_out();
    signals_act();
    stream.count = 0;
}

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
    while (count > 0) {
        if (stream.count == stream_capacity) make_room();
        size_t take = std::min(count, stream_capacity - stream.count);
        std::memcpy(stream.bytes + stream.count, bytes, take);
        stream.count += take;
        bytes += take;
        count -= take;
    }
}

}  // namespace

void stream_write_byte(uint8_t byte) {
    if (stream.count == stream_capacity) [[unlikely]] {
        make_room();
    }
    stream.bytes[stream.count++] = static_cast<char>(byte);
}

void stream_write(const char* bytes, size_t count) {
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

void stream_flush() {
    write_out();
}

void stream_write_out_async() {
    size_t count = stream.count;
    const char* p = stream.bytes;
    while (count > 0) {
        ssize_t n = write(1, p, count);
        if (n <= 0) return;
        p += n;
        count -= static_cast<size_t>(n);
    }
    stream.count = 0;
}

}  // namespace vorline
