// A failing read of redirected standard input becomes a run-time error; the
// user is never asked to abort, retry or ignore.
#include <cerrno>

#include "frame/run_time_errors.h"

namespace vorline {

namespace {

struct CriticalErrorRow {
    int host_error;
    uint16_t error;
};

constexpr CriticalErrorRow critical_error_rows[] = {
    {EINTR, 0},      {EAGAIN, 0},  {EWOULDBLOCK, 0},  // interrupted or not ready yet: read again
    {EACCES, 70},    {EPERM, 70},                     // "Permission denied"
    {ENXIO, 68},     {ENODEV, 68},                    // "Device unavailable"
    {ETIMEDOUT, 24},                                  // "Device timeout"
};

}  // namespace

uint16_t critical_error_mapping(int host_error) {
    for (const CriticalErrorRow& row : critical_error_rows) {
        if (row.host_error == host_error) return row.error;
    }
    return device_io_error;
}

void raise_input_failure(int host_error) {
    uint16_t error = critical_error_mapping(host_error);
    raise_error(error != 0 ? error : device_io_error);
}

}  // namespace vorline
