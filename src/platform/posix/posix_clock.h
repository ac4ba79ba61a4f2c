// The monotonic clock, for the waits.
#pragma once

#include <ctime>

namespace vorline {

timespec clock_now();
timespec clock_add_ms(timespec t, int ms);
bool clock_before(timespec a, timespec b);
// Milliseconds left until t, rounded up so a wait never ends early.
int clock_ms_until(timespec t);

}  // namespace vorline
