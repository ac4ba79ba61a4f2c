// Console control events: the control handler runs on a thread of its own;
// it only notes what came and wakes the program, which acts at its waits.
#pragma once

#include <windows.h>

namespace vorline {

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

}  // namespace vorline
