/*
 * Turns a Windows error code into a host error kind by searching a small constant table from the
 * front.
 */
#include "platform/windows/windows_error_kinds.h"

namespace vorline {

namespace {

struct ErrorKindRow {
    uint32_t code;
    HostError error;
};

// A code needs only one row, as the first match wins; kinds may repeat: 5 and 32 both give
// access_denied.
constexpr ErrorKindRow error_kind_rows[] = {
    {windows_errors::access_denied, HostError::access_denied},
    {windows_errors::sharing_violation, HostError::access_denied},
    {windows_errors::not_ready, HostError::no_device},
    {windows_errors::dev_not_exist, HostError::no_device},
    {windows_errors::sem_timeout, HostError::timed_out},
};

}  // namespace

HostError error_kinds_from_windows_code(uint32_t code) {
    for (const ErrorKindRow& row : error_kind_rows) {
        if (row.code == code) return row.error;
    }
    // Codes without a row end here, 0 and broken_pipe (109) among them.
    return HostError::other;
}

}  // namespace vorline
