// The standard output stream written to the output handle.
#include "platform/windows/windows_stream.h"

#include <algorithm>

#include "platform/handles/output_stream.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_error_kinds.h"
#include "platform/windows/windows_host.h"
#include "platform/windows/windows_signals.h"

namespace vorline {

namespace {

// The first write that failed for good: nothing more goes out, so that no
// later block arrives behind a hole.
DWORD write_error = 0;

// The first write that fails ends the program (host_terminate reports it);
// on the way out it is only noted.
void write_out() {
    OutputStream& stream = output_stream;
    if (write_error != 0) {
        stream.count = 0;
        return;
    }
    const char* p = stream.bytes;
    size_t left = stream.count;
    while (left > 0) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1 << 30));
        bool wrote = WriteFile(windows_console.output, p, chunk, &written, nullptr) != FALSE;
        DWORD error = wrote ? ERROR_WRITE_FAULT : GetLastError();
        p += written;
        left -= written;
        // A control event's cancel that raced with the end of a read: write on.
        if (!wrote && error == windows_errors::operation_aborted) continue;
        if (!wrote || written == 0) {
            write_error = error != 0 ? error : ERROR_WRITE_FAULT;
            break;
        }
    }
    stream.count = 0;
    if (write_error != 0 && !host_exit_begun()) host_terminate(1);
}

}  // namespace

[[gnu::noinline]] void stream_full() {
    write_out();
    signals_act();
}

void stream_flush() {
    if (output_stream.count > 0) write_out();
}

DWORD stream_write_error() {
    return write_error;
}

}  // namespace vorline
