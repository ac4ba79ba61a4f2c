// The signals: their handlers, the wake pipe and what they ask of the
// program.
#pragma once

#include <cstddef>

namespace vorline {

void signals_install();
int signals_wake_fd();
// Empties the wake pipe while the flags stay for signals_act.
void signals_drain_wake();
// Acts on the flags the handlers set: ends the process for SIGTERM, SIGHUP
// and SIGQUIT, stops for SIGTSTP, takes the terminal again after SIGCONT,
// notes a resize. Called at the waits and reads.
void signals_act();
// A SIGINT from outside: Ctrl-Break. take clears it.
bool signals_break_pending(bool take);
// From here on only a further ending signal cuts writes short.
void signals_begin_ending();
bool signals_ending();
// The program is on its way out: it gives back what it holds.
bool signals_ending_begun();
// Once everything is given back: ends the process by the first ending
// signal that came, if any.
void signals_end_if_noted();
// Bytes that put the terminal back, for the crash handlers; copied so a
// handler never sees them half written.
void signals_set_restore_bytes(const char* bytes, size_t count);

}  // namespace vorline
