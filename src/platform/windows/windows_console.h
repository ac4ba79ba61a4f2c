// The console: which handles are it, its modes as found and as the program
// runs it.
#pragma once

#include <windows.h>

namespace vorline {

void console_open();
void console_enter_running();
// The input mode and the cursor as found; safe from any thread.
void console_put_back();

}  // namespace vorline
