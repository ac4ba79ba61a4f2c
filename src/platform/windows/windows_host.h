// The Windows host's ways out, for its other parts.
#pragma once

#include <windows.h>

namespace vorline {

// The program is on its way out (or crashed): a failed write is only noted.
bool host_exit_begun();

// "vorline: write error: " and the system's text on standard error; nothing
// for a reader that has gone.
void host_exit_report_write_error(DWORD error);

}  // namespace vorline
