// What the Windows host's ways out share with its output stream: a write
// that failed for good ends the program, reported once the console is put
// back.
#pragma once

#include <windows.h>

namespace vorline {

// windows_host.cpp: the program is on its way out (or crashed): a failed
// write is only noted.
bool exit_begun();

// windows_stream.cpp: the error of the output stream's first write that
// failed for good; 0 while none has.
DWORD stream_write_error();

}  // namespace vorline
