// Which handles are the console, and the console's modes.
#include "platform/windows/windows_console.h"

#include "platform/host.h"
#include "platform/windows/windows_backend.h"

namespace vorline {

WindowsConsole windows_console;

namespace {

// Off while the program runs: keys come one at a time as key events (not
// as terminal sequences), with no echo and no mouse.
constexpr DWORD line_modes =
    ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;

bool is_console(HANDLE handle, DWORD& mode) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void apply_running_mode() {
    WindowsConsole& c = windows_console;
    if (c.input_mode_saved) SetConsoleMode(c.keyboard, c.input_mode_running);
}

}  // namespace

void console_open() {
    WindowsConsole& c = windows_console;
    c.input = GetStdHandle(STD_INPUT_HANDLE);
    c.output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    c.console[0] = is_console(c.input, mode);
    if (c.console[0]) {
        c.keyboard = c.input;
        c.input_mode_found = mode;
        c.input_mode_saved = true;
        // Keys one at a time, resizes as events; Ctrl-C as a key unless
        // break checking asks for it as a break.
        c.input_mode_running = (mode & ~line_modes) | ENABLE_WINDOW_INPUT;
    }
    c.console[1] = is_console(c.output, mode);
    c.started = true;
}

void console_enter_running() {
    apply_running_mode();
    windows_console.running = windows_console.input_mode_saved;
}

void console_put_back() {
    const WindowsConsole& c = windows_console;
    if (c.input_mode_saved) SetConsoleMode(c.keyboard, c.input_mode_found);
    if (c.screen != nullptr && c.cursor_saved) SetConsoleCursorInfo(c.screen, &c.cursor_found);
}

bool host_handle_is_console(int handle) {
    if (handle != 0 && handle != 1) return false;
    if (!windows_console.started) {
        DWORD mode = 0;
        return is_console(GetStdHandle(handle == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE), mode);
    }
    return windows_console.console[handle];
}

bool host_break_checking() {
    const WindowsConsole& c = windows_console;
    if (!c.input_mode_saved) return c.break_checking;
    return (c.input_mode_running & ENABLE_PROCESSED_INPUT) != 0;
}

void host_set_break_checking(bool on) {
    WindowsConsole& c = windows_console;
    c.break_checking = on;
    if (!c.input_mode_saved) return;
    if (on) {
        c.input_mode_running |= ENABLE_PROCESSED_INPUT;
    } else {
        c.input_mode_running &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
    }
    if (c.running) apply_running_mode();
}

}  // namespace vorline
