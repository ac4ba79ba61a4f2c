// What the parts of the Windows host share. Everything here is process-wide,
// as the console and its control handler are.
#pragma once

#include <windows.h>

#include <cstddef>

#include "platform/handles/console_lost.h"
#include "platform/handles/real_handles.h"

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

// windows_console.cpp
void console_open();
void console_enter_running();
// The input mode and the cursor as found; safe from any thread.
void console_put_back();

// windows_signals.cpp: the control handler runs on a thread of its own; it
// only notes what came and wakes the program, which acts at its waits.
void signals_install();
// The handler SetConsoleCtrlHandler calls, on a thread of its own.
BOOL WINAPI signals_handler(DWORD event);
// What it does first with an event: notes a break or an end and wakes the
// program; false for an event that is not the program's.
bool signals_note_event(DWORD event);
HANDLE signals_wake_event();
// Ends the program for a close, logoff or shutdown event.
void signals_act();
bool signals_break_pending(bool take);
void signals_begin_ending();

// windows_host.cpp: "vorline: write error: " and the system's text on
// standard error; nothing for a reader that has gone.
void exit_report_write_error(DWORD error);

// windows_stdin.cpp: true while the main thread waits in a read of
// redirected input.
bool stdin_reading();

}  // namespace vorline
