// The standard output stream: bytes gather in a buffer and go out in large
// writes, before every wait for input and at every end.
#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/windows_backend.h"

namespace vorline {

namespace {

constexpr size_t stream_capacity = 64 * 1024;

struct OutputStream {
    char bytes[stream_capacity];
    size_t count = 0;
};

OutputStream stream;

// Write errors lose the data and the program goes on, as DOS did with a
// full disk.
void write_out() {
    const char* p = stream.bytes;
    size_t left = stream.count;
    while (left > 0) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1 << 30));
        if (!WriteFile(windows_console.output, p, chunk, &written, nullptr) || written == 0) break;
        p += written;
        left -= written;
    }
    stream.count = 0;
}

[[gnu::noinline]] void make_room() {
    write_out();
    control_act();
}

}  // namespace

void stream_write_byte(uint8_t byte) {
    if (stream.count == stream_capacity) [[unlikely]] {
        make_room();
    }
    stream.bytes[stream.count++] = static_cast<char>(byte);
}

void stream_write(const char* bytes, size_t count) {
    while (count > 0) {
        if (stream.count == stream_capacity) make_room();
        size_t take = std::min(count, stream_capacity - stream.count);
        std::memcpy(stream.bytes + stream.count, bytes, take);
        stream.count += take;
        bytes += take;
        count -= take;
    }
}

void stream_flush() {
    if (stream.count > 0) write_out();
}

void stream_write_out_unlocked() {
    stream_flush();
}

}  // namespace vorline
