// Which terminals the program uses, their modes and their size.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include "platform/host.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/terminal/terminal_settings.h"

namespace vorline {

PosixConsole posix_console;

namespace {

termios raw_modes(const termios& found, bool line_mode) {
    termios t = found;
    // Lines end with the CR LF written, not with one the terminal adds.
    if (line_mode) t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP | INPCK | BRKINT);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// tcsetattr is retried through EINTR: a resize during start must not leave
// the terminal in the wrong mode.
bool set_modes(int fd, const termios& t) {
    for (;;) {
        if (tcsetattr(fd, TCSANOW, &t) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

void console_open() {
    PosixConsole& t = posix_console;
    // Standard input is the keyboard when its settings can be read: a
    // terminal that will not say them cannot be put in raw mode, and is
    // read as a stream of lines instead.
    t.console[0] = tcgetattr(0, &t.found) == 0;
    t.console[1] = isatty(1) != 0;
    if (t.console[1]) {
        t.screen_fd = 1;
    } else if (t.console[0]) {
        // Output goes elsewhere; draw on the terminal we read keys from.
        const char* name = ttyname(0);
        int fd = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        fd = io_above_standard(fd);
        if (fd >= 0) {
            t.screen_fd = fd;
            t.screen_fd_opened = true;
        } else {
            t.screen_fd = 0;
        }
    }
    t.line_mode = t.lines_chosen || lines_asked_for(std::getenv(lines_variable)) ||
                  !term_addresses_cursor(std::getenv("TERM"));
    if (t.console[0]) {
        t.keyboard_fd = 0;
        t.modes_saved = true;
        t.running = raw_modes(t.found, t.line_mode);
        t.break_checking = (t.found.c_lflag & ISIG) != 0;
    }
    t.started = true;
}

void console_enter_raw() {
    PosixConsole& t = posix_console;
    if (!t.modes_saved) return;
    set_modes(t.keyboard_fd, t.running);
    t.raw = true;
}

void console_leave_raw() {
    PosixConsole& t = posix_console;
    if (!t.modes_saved || !t.raw) return;
    // A terminal that hung up has no settings left to put back.
    if (!set_modes(t.keyboard_fd, t.found) && !t.hung_up) {
        host_exit_note_failure("restoring the terminal settings", errno);
    }
    t.raw = false;
}

bool console_size(int& rows, int& columns) {
    winsize size{};
    if (posix_console.screen_fd < 0 || ioctl(posix_console.screen_fd, TIOCGWINSZ, &size) != 0 ||
        size.ws_row == 0 || size.ws_col == 0) {
        return false;
    }
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

bool host_handle_is_console(int handle) {
    if (handle != 0 && handle != 1) return false;
    if (!posix_console.started) return isatty(handle) != 0;
    return posix_console.console[handle];
}

bool host_break_checking() {
    const PosixConsole& t = posix_console;
    if (!t.modes_saved) return t.break_checking;
    return (t.running.c_lflag & ISIG) != 0;
}

void host_set_break_checking(bool on) {
    PosixConsole& t = posix_console;
    t.break_checking = on;
    if (!t.modes_saved) return;
    if (on) {
        t.running.c_lflag |= ISIG;
    } else {
        t.running.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    if (t.raw) set_modes(t.keyboard_fd, t.running);
}

}  // namespace vorline
