// The standard output stream written to descriptor 1.
#include <unistd.h>
#include <cstring>

#include "platform/handles/output_stream.h"
#include "platform/host.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_stream.h"

namespace vorline {

namespace {

// A write failed for good: nothing more goes out, so that no later block
// arrives behind a hole.
bool stream_failed = false;

// The first write that fails ends the program (see host_exit_on_failure); on the
// way out it is only noted. An ending signal keeps the rest for the end to
// write.
void write_out() {
    OutputStream& stream = output_stream;
    if (stream.count == 0) return;
    if (stream_failed) {
        stream.count = 0;
        return;
    }
    size_t written = 0;
    int error = 0;
    switch (io_write_fully(1, stream.bytes, stream.count, written, error)) {
        case WriteOutcome::written:
            stream.count = 0;
            return;
        case WriteOutcome::interrupted:
            std::memmove(stream.bytes, stream.bytes + written, stream.count - written);
            stream.count -= written;
            return;
        case WriteOutcome::failed:
            stream.count = 0;
            stream_failed = true;
            if (signals_ending_begun()) {
                host_exit_note_failure("write error", error);
                return;
            }
            host_exit_on_failure("write error", error);
    }
}

}  // namespace

// A full buffer goes out. A long run of output without a wait still answers
// signals here, and an ending signal that held the buffer back ends the
// program from here.
[[gnu::noinline]] void stream_full() {
    write_out();
    signals_act();
    output_stream.count = 0;
}

void stream_flush() {
    write_out();
}

void stream_write_out_async() {
    OutputStream& stream = output_stream;
    if (stream_failed) return;
    size_t count = stream.count;
    const char* p = stream.bytes;
    while (count > 0) {
        ssize_t n = write(1, p, count);
        if (n <= 0) return;
        p += n;
        count -= static_cast<size_t>(n);
    }
    stream.count = 0;
}

}  // namespace vorline
