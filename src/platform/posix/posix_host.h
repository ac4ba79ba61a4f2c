// The POSIX host's ways out, for its other parts.
#pragma once

namespace vorline {

// Failures reported on the way out, once the terminal is given back, as
// "vorline: WHAT: <the error's text>"; any of them makes the exit status 1. A broken pipe is
// reported by no message.
void host_exit_note_failure(const char* what, int error);
// Ends the program for a failure: by a signal noted meanwhile (the SIGPIPE
// or SIGXFSZ that came with it), else with the report and status 1.
[[noreturn]] void host_exit_on_failure(const char* what, int error);
// Writes the reports noted so far; true when there were any.
bool host_exit_report_failures();

}  // namespace vorline
