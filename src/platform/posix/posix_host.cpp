// The host on a real POSIX system: start, the ways out, and the few facts
// the frame asks for.
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/machine/utf8.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/posix_draw.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_keyboard.h"
#include "platform/posix/posix_questions.h"
#include "platform/posix/posix_signals.h"

extern char** environ;

namespace vorline {

namespace {

struct Failure {
    const char* what = nullptr;
    int error = 0;
};

// A failure is reported once, after the terminal is given back; the first
// few are enough to say what went wrong.
struct ExitFailures {
    Failure noted[4];
    int count = 0;
    int reported = 0;
};

ExitFailures exit_failures;

// One line in one write, so that it reaches a shared log whole.
void write_report(const char* what, int error) {
    char line[256];
    int length = std::snprintf(line, sizeof line, "vorline: %s: %s\n", what, std::strerror(error));
    if (length <= 0) return;
    size_t written = 0;
    int ignored = 0;
    io_write_fully(2, line, std::min(static_cast<size_t>(length), sizeof line - 1), written,
                   ignored);
}

}  // namespace

void host_start() {
    console_open();
    signals_install();
    draw_start();
    stdin_start();
    keyboard_start();
    console_enter_raw();
    draw_ask_cursor_style();
}

void host_give_back_all() {
    stream_flush();
    draw_give_back();
    // Still in raw mode: an answer owed must not be echoed, nor left for the shell.
    questions_settle();
    console_leave_raw();
    stdin_return_unread();
}

void host_exit_note_failure(const char* what, int error) {
    ExitFailures& f = exit_failures;
    if (f.count < static_cast<int>(std::size(f.noted))) f.noted[f.count++] = {what, error};
}

void host_exit_on_failure(const char* what, int error) {
    host_exit_note_failure(what, error);
    signals_act();
    host_terminate(1);
}

bool host_exit_report_failures() {
    ExitFailures& f = exit_failures;
    for (; f.reported < f.count; ++f.reported) {
        const Failure& failure = f.noted[f.reported];
        // The reader has gone, as a pipeline's tools end: nothing to tell.
        if (failure.error != EPIPE) write_report(failure.what, failure.error);
    }
    return f.count > 0;
}

void host_terminate(int exit_code) {
    signals_begin_ending();
    host_give_back_all();
    if (posix_console.screen_fd_opened) close(posix_console.screen_fd);
    if (host_exit_report_failures()) exit_code = 1;
    // A signal that came on the way out (the SIGPIPE of a reader gone while
    // the last bytes went out) ends the program as it would have before.
    signals_end_if_noted();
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
