// Console control events: Ctrl-Break (and Ctrl-C while the console processes
// it) is a break; closing the console, logging off and shutting down end the
// program with everything put back.
#include "platform/windows/windows_signals.h"

#include <atomic>

#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_stdin.h"

namespace vorline {

namespace {

// Windows gives a process this long after a close event.
constexpr DWORD close_grace_ms = 3000;
constexpr UINT ended_by_close = 0xC000013A;  // as a console close ends a process

// A cancel that comes before the read has begun is lost: the handler cancels
// again until the program takes the break, this often for at most a second.
constexpr DWORD cancel_interval_ms = 25;
constexpr int cancel_attempts = 40;

std::atomic<bool> break_requested{false};
HANDLE break_taken = nullptr;  // set when the program takes a break
std::atomic<bool> end_requested{false};
HANDLE wake_event = nullptr;
HANDLE main_thread = nullptr;
bool ending = false;

// A blocking read of a pipe or a file ends with ERROR_OPERATION_ABORTED.
// Only that read: the main thread may as well be writing the output.
void cancel_input_read() {
    if (main_thread != nullptr && stdin_reading()) CancelSynchronousIo(main_thread);
}

void wake_main_thread() {
    SetEvent(wake_event);
    cancel_input_read();
}

[[noreturn]] void end_by_close() {
    signals_begin_ending();
    host_give_back_all();
    ExitProcess(ended_by_close);
}

}  // namespace

BOOL WINAPI signals_handler(DWORD event) {
    if (!signals_note_event(event)) return FALSE;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        for (int i = 0; i < cancel_attempts && break_requested; ++i) {
            if (WaitForSingleObject(break_taken, cancel_interval_ms) == WAIT_OBJECT_0) break;
            cancel_input_read();
        }
        return TRUE;
    }
    // The program ends from its next wait; one busy elsewhere still gives
    // the console back before Windows ends it.
    Sleep(close_grace_ms);
    console_put_back();
    ExitProcess(ended_by_close);
}

bool signals_note_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (break_taken != nullptr) ResetEvent(break_taken);
            break_requested = true;
            wake_main_thread();
            return true;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            end_requested = true;
            wake_main_thread();
            return true;
        default:
            return false;
    }
}

void signals_install() {
    wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    break_taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(signals_handler, TRUE);
}

HANDLE signals_wake_event() {
    return wake_event;
}

void signals_act() {
    if (!ending && end_requested) end_by_close();
}

bool signals_break_pending(bool take) {
    if (!break_requested) return false;
    if (take) {
        break_requested = false;
        SetEvent(break_taken);
    }
    return true;
}

void signals_begin_ending() {
    ending = true;
}

}  // namespace vorline
