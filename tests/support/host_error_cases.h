// One table for both hosts' error kinds: a failure of a read as POSIX and
// Windows number it, and the kind each host must make of it.
#pragma once

#include <cerrno>
#include <cstdint>

#include "platform/host.h"

namespace vorline {

struct HostErrorCase {
    const char* failure;
    int posix;         // errno
    uint32_t windows;  // GetLastError
    HostError kind;
};

// Interrupted and not-ready reads never get this far: the hosts wait them out.
inline constexpr HostErrorCase host_error_cases[] = {
    {"refused", EACCES, 5, HostError::access_denied},           // ERROR_ACCESS_DENIED
    {"not permitted", EPERM, 32, HostError::access_denied},     // ERROR_SHARING_VIOLATION
    {"no device, not ready", ENXIO, 21, HostError::no_device},  // ERROR_NOT_READY
    {"no such device", ENODEV, 55, HostError::no_device},       // ERROR_DEV_NOT_EXIST
    {"timed out", ETIMEDOUT, 121, HostError::timed_out},        // ERROR_SEM_TIMEOUT
    {"an I/O error", EIO, 1117, HostError::other},              // ERROR_IO_DEVICE
    {"a full disk, bad data", ENOSPC, 23, HostError::other},    // ERROR_CRC
    {"a bad handle", EBADF, 6, HostError::other},               // ERROR_INVALID_HANDLE
    {"no number", 0, 0, HostError::other},
};

}  // namespace vorline
