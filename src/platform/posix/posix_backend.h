// What the parts of the POSIX host share. Everything here is process-wide,
// as the terminal and the signals are.
#pragma once

#include <poll.h>
#include <termios.h>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/handles/console_lost.h"
#include "platform/handles/real_handles.h"

namespace vorline {

// The terminals the program uses.
struct PosixConsole {
    int screen_fd = -1;  // shows the screen; -1: an in-memory screen that nothing shows
    bool screen_fd_opened = false;
    int keyboard_fd = -1;  // standard input when it is a terminal
    bool hung_up = false;  // the keyboard's terminal has gone away
    bool modes_saved = false;
    termios found{};                   // its settings at start, put back at every end
    termios running{};                 // raw mode as the program runs it
    bool raw = false;                  // running is in effect
    bool break_checking = true;        // without a keyboard terminal: what was asked
    bool console[2] = {false, false};  // handles 0 and 1 are terminals
    bool lines_chosen = false;         // --lines
    bool line_mode = false;            // lines of text: chosen, or TERM cannot place the cursor
    bool started = false;
};
extern PosixConsole posix_console;

// posix_io.cpp
enum class WriteOutcome { written, interrupted, failed };

// Writes all of it, through EINTR, EAGAIN and short writes; interrupted when
// an ending signal came meanwhile (a second one while the program is
// already ending).
WriteOutcome write_fully(int fd, const char* bytes, size_t count, size_t& written, int& error);

// poll through its passing failures: EINTR and EAGAIN give -1 (look at the
// signals, then wait again), and so does ENOMEM after a short rest. Any
// other failure ends the program with a report; while it is ending already,
// it is noted and gives -2 with errno set.
int poll_checked(pollfd* fds, nfds_t count, int timeout_ms);

// The descriptor moved to 3 or above, close-on-exec: with a standard handle
// closed at start, a new descriptor must not take its number.
int descriptor_above_standard(int fd);

// The monotonic clock, for the waits.
timespec clock_now();
timespec clock_add_ms(timespec t, int ms);
bool clock_before(timespec a, timespec b);
// Milliseconds left until t, rounded up so a wait never ends early.
int clock_ms_until(timespec t);

// posix_host.cpp: failures reported on the way out, once the terminal is
// given back, as "vorline: WHAT: <the error's text>"; any of them makes the
// exit status 1. A broken pipe is reported by no message.
void exit_note_failure(const char* what, int error);
// Ends the program for a failure: by a signal noted meanwhile (the SIGPIPE
// or SIGXFSZ that came with it), else with the report and status 1.
[[noreturn]] void exit_on_failure(const char* what, int error);
// Writes the reports noted so far; true when there were any.
bool exit_report_failures();

// posix_console.cpp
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
// The program is on its way out: it gives back what it holds.
bool signals_ending_begun();
// Once everything is given back: ends the process by the first ending
// signal that came, if any.
void signals_end_if_noted();
// Bytes that put the terminal back, for the crash handlers; copied so a
// handler never sees them half written.
void signals_set_restore_bytes(const char* bytes, size_t count);

// posix_draw.cpp
// After a stop: the terminal shows what the shell left, so draw it all.
void draw_take_again();
// At start, with the keyboard in raw mode: the terminal's cursor style, to
// give back at the end.
void draw_ask_cursor_style();
// The last update did not reach the terminal whole: a wait should end soon
// to draw it again.
bool draw_failed();
// Before the give-back of an end by a signal: the shell's message about it
// goes on a line of its own.
void draw_end_on_fresh_line();

// posix_stream.cpp; safe inside a signal handler.
void stream_write_out_async();

// posix_stdin.cpp: stdin_return_unread is safe inside a signal handler.

// posix_keyboard.cpp
void keyboard_start();

// posix_questions.cpp: the terminal's questions and answers, and every byte
// read from the keyboard's terminal. Its answers are taken out there by
// their shape, whenever they come; the rest is typing, kept with the time
// it came for the keyboard. Drawing asks, the keyboard reads: neither calls
// the other.

// Whether the keyboard's terminal in raw mode may be asked a question: it
// answered each one so far.
bool questions_may_ask();
// Puts the start's questions to the terminal on fd and waits a moment for
// the answers; what else comes meanwhile is kept as typing. The cursor
// style reported, -1 when none.
int questions_ask_cursor_style(int fd);
// attributes_question went out to the keyboard's terminal (behind an
// erase): its answer is owed.
void questions_attributes_sent();
// Waits a moment for the answer owed, which comes once the terminal has
// shown all that came before it. Typing meanwhile is kept; a signal ends
// the wait.
void questions_wait_for_answer();
// Before the terminal is given back (an end, a stop) or its input thrown
// away: an answer still owed is taken in, within the time it may take to
// come, so that none of it reaches the shell or the next entry.
void questions_settle();

enum class Readiness { input, timeout, woken, gone };
// Waits for the keyboard's terminal or a signal, timeout_ms (-1: no limit);
// a held start of an answer whose time is up goes on as typing meanwhile.
Readiness input_wait(int timeout_ms);
// Whether the keyboard's terminal has bytes now (gone: hung up).
Readiness input_poll();
// Reads what the keyboard's terminal has, as far as there is room; false
// when it has gone away.
bool input_read();
// The typing read so far, oldest first, in runs that came at one time.
bool typed_front(const uint8_t*& bytes, size_t& count, timespec& arrival);
void typed_take(size_t count);
// Throws the typing away, and whatever answer was under way.
void typed_clear();

}  // namespace vorline
