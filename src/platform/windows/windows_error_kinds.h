// Windows error codes as the host-neutral kinds the frame reports.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace vorline {

// The codes that matter, as the Windows headers define them (checked against
// them where the host includes those headers).
namespace windows_errors {
inline constexpr uint32_t access_denied = 5;
inline constexpr uint32_t not_ready = 21;
inline constexpr uint32_t sharing_violation = 32;
inline constexpr uint32_t handle_eof = 38;
inline constexpr uint32_t dev_not_exist = 55;
inline constexpr uint32_t broken_pipe = 109;
inline constexpr uint32_t sem_timeout = 121;
inline constexpr uint32_t operation_aborted = 995;
}  // namespace windows_errors

HostError error_kinds_from_windows_code(uint32_t code);

}  // namespace vorline
