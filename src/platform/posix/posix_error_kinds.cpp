/*
 * Folds errno values into the host's few error kinds with one stateless switch.
 */
#include "platform/posix/posix_error_kinds.h"

#include <cerrno>

namespace vorline {

HostError error_kinds_from_errno(int number) {
    switch (number) {
        case EACCES:
        case EPERM:
            return HostError::access_denied;
        case ENXIO:
        case ENODEV:
            return HostError::no_device;
        case ETIMEDOUT:
            return HostError::timed_out;
        default:
            // Zero lands here too, so this result alone proves no failure.
            return HostError::other;
    }
}

}  // namespace vorline
