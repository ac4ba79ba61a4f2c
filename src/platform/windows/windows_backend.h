// The state the parts of the Windows host share, process-wide as the console
// and its control handler are. Each part's functions are declared in the
// header of its role (windows_console.h, windows_signals.h, ...).
#pragma once

#include <windows.h>

namespace vorline {

// The console the program uses and its settings as found.
struct WindowsConsole {
    HANDLE input = INVALID_HANDLE_VALUE;   // standard input
    HANDLE output = INVALID_HANDLE_VALUE;  // standard output
    bool console[2] = {false, false};      // handles 0 and 1 are the console
    HANDLE keyboard = nullptr;             // console input when standard input is it
    HANDLE screen = nullptr;               // the screen buffer drawn in; null: nothing shows
    bool screen_opened = false;
    bool screen_gone = false;  // a write failed for good: draw no more
    DWORD input_mode_found = 0;
    DWORD input_mode_running = 0;
    bool input_mode_saved = false;
    bool running = false;  // input_mode_running is in effect
    CONSOLE_CURSOR_INFO cursor_found{};
    bool cursor_saved = false;
    bool break_checking = true;  // without a console keyboard: what was asked
    bool lines_chosen = false;   // --lines: the screen as lines of text
    bool started = false;
};
extern WindowsConsole windows_console;

}  // namespace vorline
