// The cost of the output stream per byte, written to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/handles/real_handles.h"
#include "platform/host.h"

int main() {
    // Results go to the original standard output; the stream to /dev/null.
    int results = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    FILE* out = fdopen(results, "w");

    constexpr int count = 10'000'000;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) vorline::host_stream_write_byte(static_cast<uint8_t>(i));
        vorline::stream_flush();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::fprintf(out, "host_stream_write_byte x %d: %.1f ms (%.2f ns per byte)\n", count,
                     took.count(), took.count() * 1e6 / count);
    }
    std::fclose(out);
}
