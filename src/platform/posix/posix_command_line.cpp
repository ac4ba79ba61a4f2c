// The command line on a POSIX system: its arguments are the user's bytes
// already, and standard output and error take UTF-8 as it is.
#include <cerrno>
#include <cstdio>

#include "platform/host.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_host.h"

namespace vorline {

namespace {

// The errno of the latest failed write to standard output, kept for host_report_write_failure; 0
// while none has failed.
int text_write_error = 0;

}  // namespace

std::vector<std::string> host_arguments(int argc, const char* const* argv) {
    // Leaves out the program's name; with argc 0 there is none to skip and the list is empty.
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void host_choose_lines() {
    // console_open reads this when it settles line_mode, so a call after it has no effect there.
    posix_console.lines_chosen = true;
}

std::string_view host_help_ending() {
    return "Also 1 when the terminal's settings cannot be put back, or when too few\n"
           "descriptors are left for the pipe that watches for signals. SIGTERM,\n"
           "SIGHUP, SIGPIPE and every other signal that ends a process end the\n"
           "program by that signal, the terminal put back first.\n"
           "\n"
           "The manual: man vorline\n";
}

bool host_is_help_alias(std::string_view) {
    return false;
}

bool host_write_text(int handle, std::string_view text) {
    FILE* stream = handle == 2 ? stderr : stdout;
    // Cleared so that an error left by an earlier call is not recorded as this one's; a failure
    // that sets no errno is recorded as EIO.
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // Buffered text may fail only when flushed, so both results count.
    bool flushed = std::fflush(stream) == 0;
    if (!(written && flushed) && handle != 2) text_write_error = errno != 0 ? errno : EIO;
    return written && flushed;
}

void host_report_write_failure() {
    host_exit_note_failure("write error", text_write_error);
    host_exit_report_failures();
}

}  // namespace vorline
