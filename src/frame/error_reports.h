// The one-line reports that end the program, installed as the error layer's
// report handlers by the start-up.
#pragma once

#include <cstdint>

namespace vorline {

[[noreturn]] void show_error_report(uint16_t number);
[[noreturn]] void show_break_report();

}  // namespace vorline
