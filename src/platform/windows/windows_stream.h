// The output stream's writes, for the ways out: a write that failed for
// good ends the program, reported once the console is put back.
#pragma once

#include <windows.h>

namespace vorline {

// The error of the output stream's first write that failed for good; 0
// while none has.
DWORD stream_write_error();

}  // namespace vorline
