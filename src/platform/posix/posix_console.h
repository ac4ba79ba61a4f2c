// The terminals the program uses: which they are, their modes, their size.
#pragma once

namespace vorline {

void console_open();
void console_enter_raw();
void console_leave_raw();
bool console_size(int& rows, int& columns);

}  // namespace vorline
