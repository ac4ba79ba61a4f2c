// The monotonic clock, for the waits.
#include <ctime>

#include "platform/posix/posix_clock.h"

namespace vorline {

timespec clock_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec clock_add_ms(timespec t, int ms) {
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // One carry is enough, as both parts are below a second: 1.9 s plus 250 ms gives 1150000000
    // ns, so 2 s and 150000000 ns.
    if (t.tv_nsec >= 1000000000L) {
        ++t.tv_sec;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

bool clock_before(timespec a, timespec b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

int clock_ms_until(timespec t) {
    timespec n = clock_now();
    long long ns =
        (static_cast<long long>(t.tv_sec) - n.tv_sec) * 1000000000LL + (t.tv_nsec - n.tv_nsec);
    if (ns <= 0) return 0;
    long long ms = (ns + 999999) / 1000000;
    // Capped at 1000000 ms so the result fits an int; for a longer wait the caller has to ask
    // again.
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

}  // namespace vorline
