/*
 * Runs a shared table of failures through error_kinds_from_errno and compares each errno's result
 * with the kind listed.
 */
#include "platform/posix/posix_error_kinds.h"

#include <gtest/gtest.h>

#include "host_error_cases.h"

namespace vorline {
namespace {

TEST(PosixErrors, ErrnoToHostError) {
    for (const HostErrorCase& c : host_error_cases) {
        EXPECT_EQ(error_kinds_from_errno(c.posix), c.kind) << c.failure << ", errno " << c.posix;
    }
}

}  // namespace
}  // namespace vorline
