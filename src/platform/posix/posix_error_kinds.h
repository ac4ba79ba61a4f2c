// The POSIX error numbers as the host seam's error kinds.
#pragma once

#include "platform/host.h"

namespace vorline {

HostError host_error_from_errno(int number);

}  // namespace vorline
