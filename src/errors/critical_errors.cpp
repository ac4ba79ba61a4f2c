// A failing read of redirected standard input becomes a run-time error; the
// user is never asked to abort, retry or ignore.
#include "errors/run_time_errors.h"

namespace vorline {

namespace {

struct CriticalErrorRow {
    HostError host_error;
    uint16_t error;
};

constexpr CriticalErrorRow critical_error_rows[] = {
    {HostError::access_denied, permission_denied_error},
    {HostError::no_device, device_unavailable_error},
    {HostError::timed_out, device_timeout_error},
};

}  // namespace

uint16_t critical_error_mapping(HostError host_error) {
    for (const CriticalErrorRow& row : critical_error_rows) {
        if (row.host_error == host_error) return row.error;
    }
    return device_io_error;
}

void raise_input_failure(HostError host_error) {
    raise_error(critical_error_mapping(host_error));
}

}  // namespace vorline
