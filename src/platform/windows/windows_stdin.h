// Redirected standard input, for the control handler.
#pragma once

#include <windows.h>

namespace vorline {

// True while the main thread waits in a read of redirected input.
bool stdin_reading();

}  // namespace vorline
