// The host on a real POSIX system: start, the ways out, and the few facts
// the frame asks for.
#include <unistd.h>
#include <cstdlib>

#include "platform/host.h"
#include "platform/posix/posix_backend.h"

extern char** environ;

namespace vorline {

void host_start() {
    terminal_open();
    signals_install();
    draw_start();
    stdin_start();
    keyboard_start();
    terminal_enter_raw();
}

void host_give_back_all() {
    stream_flush();
    draw_give_back();
    terminal_leave_raw();
    stdin_return_unread();
}

void host_terminate(int exit_code) {
    signals_begin_ending();
    host_give_back_all();
    if (posix_terminal.screen_fd_opened) close(posix_terminal.screen_fd);
    std::exit(exit_code);
}

DosVersion host_dos_version() {
    return {5, 0};
}

const char* const* host_environment() {
    return environ;
}

}  // namespace vorline
