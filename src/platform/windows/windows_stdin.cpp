// Redirected standard input, read in blocks.
#include "platform/windows/windows_stdin.h"

#include <atomic>

#include "platform/handles/input_stream.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_error_kinds.h"
#include "platform/windows/windows_signals.h"

namespace vorline {

namespace {

struct InputHandle {
    bool disk_file = false;  // its offset can be given back at the end
    bool pipe = false;
};

InputHandle input;

// Set while the main thread waits in ReadFile: the only I/O the control
// handler may cancel, as a cancel would cut a write of the output short too.
std::atomic<bool> reading{false};

bool pipe_empty() {
    DWORD available = 0;
    return PeekNamedPipe(windows_console.input, nullptr, 0, nullptr, &available, nullptr) &&
           available == 0;
}

}  // namespace

bool stdin_break_pending() {
    return signals_break_pending(true);
}

StdinByte stdin_refill() {
    stream_flush();
    for (;;) {
        signals_act();
        if (signals_break_pending(true)) return {StdinByte::break_requested, 0, HostError::none};
        // The screen shows what is there before the program sits waiting.
        if (input.pipe && pipe_empty()) screen_present();
        DWORD n = 0;
        reading = true;
        BOOL read =
            ReadFile(windows_console.input, input_stream.bytes, input_capacity, &n, nullptr);
        reading = false;
        if (read) {
            if (n == 0) return {StdinByte::end, 0, HostError::none};
            return input_stream_filled(n);
        }
        DWORD error = GetLastError();
        switch (error) {
            case windows_errors::broken_pipe:
            case windows_errors::handle_eof:
                return {StdinByte::end, 0, HostError::none};
            case windows_errors::operation_aborted:
                continue;  // a control event cut the read short
            default:
                return {StdinByte::failed, 0, error_kinds_from_windows_code(error)};
        }
    }
}

static_assert(windows_errors::access_denied == ERROR_ACCESS_DENIED);
static_assert(windows_errors::not_ready == ERROR_NOT_READY);
static_assert(windows_errors::sharing_violation == ERROR_SHARING_VIOLATION);
static_assert(windows_errors::handle_eof == ERROR_HANDLE_EOF);
static_assert(windows_errors::dev_not_exist == ERROR_DEV_NOT_EXIST);
static_assert(windows_errors::broken_pipe == ERROR_BROKEN_PIPE);
static_assert(windows_errors::sem_timeout == ERROR_SEM_TIMEOUT);
static_assert(windows_errors::operation_aborted == ERROR_OPERATION_ABORTED);

bool stdin_reading() {
    return reading;
}

void stdin_start() {
    DWORD type = GetFileType(windows_console.input);
    input.disk_file = type == FILE_TYPE_DISK;
    input.pipe = type == FILE_TYPE_PIPE;
}

void stdin_return_unread() {
    size_t unread = input_stream_unread();
    if (!input.disk_file || unread == 0) return;
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<LONGLONG>(unread);
    if (SetFilePointerEx(windows_console.input, back, nullptr, FILE_CURRENT)) {
        input_stream_drop_unread();
    }
}

}  // namespace vorline
