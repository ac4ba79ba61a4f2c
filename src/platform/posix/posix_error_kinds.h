// The POSIX error numbers as the host seam's error kinds.
#pragma once

#include "platform/host.h"

namespace vorline {

HostError error_kinds_from_errno(int number);

}  // namespace vorline
