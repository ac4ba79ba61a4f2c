// What the parts of the POSIX host share. Everything here is process-wide,
// as the terminal and the signals are.
#pragma once

#include <termios.h>
#include <csignal>
#include <cstddef>

#include "platform/handles/console_lost.h"
#include "platform/handles/real_handles.h"

namespace vorline {

// The terminals the program uses.
struct PosixTerminal {
    int screen_fd = -1;  // shows the screen; -1: an in-memory screen that nothing shows
    bool screen_fd_opened = false;
    bool screen_gone = false;  // a write failed for good: draw no more
    int keyboard_fd = -1;      // standard input when it is a terminal
    bool modes_saved = false;
    termios found{};                   // its settings at start, put back at every end
    termios running{};                 // raw mode as the program runs it
    bool raw = false;                  // running is in effect
    bool break_checking = true;        // without a keyboard terminal: what was asked
    bool console[2] = {false, false};  // handles 0 and 1 are terminals
    bool line_mode = false;            // TERM cannot place the cursor: lines of text
    bool started = false;
};
extern PosixTerminal posix_terminal;

enum class WriteOutcome { written, interrupted, failed };

// Writes all of it, through EINTR and EAGAIN; interrupted when an ending
// signal came meanwhile (a second one while the program is already ending).
WriteOutcome write_fully(int fd, const char* bytes, size_t count, size_t& written, int& error);

// The descriptor moved to 3 or above, close-on-exec: with a standard handle
// closed at start, a new descriptor must not take its number.
int descriptor_above_standard(int fd);

// posix_terminal.cpp
void terminal_open();
void terminal_enter_raw();
void terminal_leave_raw();
bool terminal_size(int& rows, int& columns);

// posix_signals.cpp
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
// Bytes that put the terminal back, for the crash handlers; copied so a
// handler never sees them half written.
void signals_set_restore_bytes(const char* bytes, size_t count);

// posix_draw.cpp
// After a stop: the terminal shows what the shell left, so draw it all.
void draw_take_again();

// posix_stream.cpp; safe inside a signal handler.
void stream_write_out_async();

// posix_stdin.cpp: stdin_return_unread is safe inside a signal handler.

// posix_keyboard.cpp
void keyboard_start();

}  // namespace vorline
