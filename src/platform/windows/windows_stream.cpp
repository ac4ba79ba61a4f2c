// The standard output stream written to the output handle.
#include <algorithm>

#include "platform/handles/output_stream.h"
#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_error_kinds.h"

namespace vorline {

namespace {

// Write errors lose the data and the program goes on, as DOS did with a
// full disk.
void write_out() {
    OutputStream& stream = output_stream;
    const char* p = stream.bytes;
    size_t left = stream.count;
    while (left > 0) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1 << 30));
        bool wrote = WriteFile(windows_console.output, p, chunk, &written, nullptr) != FALSE;
        p += written;
        left -= written;
        // A control event's cancel that raced with the end of a read: write on.
        if (!wrote && GetLastError() == windows_errors::operation_aborted) continue;
        if (!wrote || written == 0) break;
    }
    stream.count = 0;
}

}  // namespace

[[gnu::noinline]] void output_stream_full() {
    write_out();
    control_act();
}

void stream_flush() {
    if (output_stream.count > 0) write_out();
}

}  // namespace vorline
