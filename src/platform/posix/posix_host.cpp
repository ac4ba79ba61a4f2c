// The host on a real POSIX system: start, the ways out, and the few facts
// the frame asks for.
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/machine/utf8.h"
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

// The environment is UTF-8 text; the program reads the PC's bytes, as on
// every host.
const char* const* host_environment() {
    static std::vector<std::string> entries;
    static std::vector<const char*> pointers;
    if (pointers.empty()) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            entries.push_back(cp437_from_utf8(*entry));
        }
        for (const std::string& entry : entries) pointers.push_back(entry.c_str());
        pointers.push_back(nullptr);
    }
    return pointers.data();
}

}  // namespace vorline
