#include "platform/posix/posix_error_kinds.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace vorline {
namespace {

// Interrupted and not-ready reads never get here: the host waits them out.
TEST(PosixErrors, ErrnoToHostError) {
    const std::pair<int, HostError> cases[] = {
        {EACCES, HostError::access_denied},
        {EPERM, HostError::access_denied},
        {ENXIO, HostError::no_device},
        {ENODEV, HostError::no_device},
        {ETIMEDOUT, HostError::timed_out},
        {EIO, HostError::other},
        {ENOSPC, HostError::other},
        {EBADF, HostError::other},
        {0, HostError::other},
    };
    for (auto [number, kind] : cases) {
        EXPECT_EQ(host_error_from_errno(number), kind) << "errno " << number;
    }
}

}  // namespace
}  // namespace vorline
