// The state the parts of the POSIX host share, process-wide as the terminal
// and the signals are. Each part's functions are declared in the header of
// its role (posix_console.h, posix_signals.h, ...).
#pragma once

#include <termios.h>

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

}  // namespace vorline
