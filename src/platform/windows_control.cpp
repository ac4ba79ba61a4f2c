// Console control events: Ctrl-Break (and Ctrl-C while the console processes
// it) is a break; closing the console, logging off and shutting down end the
// program with everything put back.
#include <atomic>

#include "platform/host.h"
#include "platform/windows_backend.h"

namespace vorline {

namespace {

// Windows gives a process this long after a close event.
constexpr DWORD close_grace_ms = 3000;
constexpr UINT ended_by_close = 0xC000013A;  // as a console close ends a process

std::atomic<bool> break_requested{false};
std::atomic<bool> end_requested{false};
HANDLE wake_event = nullptr;
HANDLE main_thread = nullptr;
bool ending = false;

void wake_main_thread() {
    SetEvent(wake_event);
    // A blocking read of a pipe or a file ends with ERROR_OPERATION_ABORTED.
    if (main_thread != nullptr) CancelSynchronousIo(main_thread);
}

[[noreturn]] void end_by_close() {
    control_begin_ending();
    host_give_back_all();
    ExitProcess(ended_by_close);
}

BOOL WINAPI control_handler(DWORD event) {
    if (!control_note_event(event)) return FALSE;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // The program ends from its next wait; one busy elsewhere still gives
    // the console back before Windows ends it.
    Sleep(close_grace_ms);
    console_put_back();
    ExitProcess(ended_by_close);
}

}  // namespace

bool control_note_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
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

void control_install() {
    wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(control_handler, TRUE);
}

HANDLE control_wake_event() {
    return wake_event;
}

void control_act() {
    if (!ending && end_requested) end_by_close();
}

bool control_break_pending(bool take) {
    if (!break_requested) return false;
    if (take) break_requested = false;
    return true;
}

void control_begin_ending() {
    ending = true;
}

}  // namespace vorline
