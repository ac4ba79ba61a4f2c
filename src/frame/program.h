// Start-up and the single orderly way out.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace vorline {

struct FrameState {
    DosVersion dos_version;
    bool coprocessor_used = false;
    bool enhanced_keyboard = false;
    bool saved_break_checking = false;
    uint16_t exit_reason = 0;
};

extern FrameState frame;

[[noreturn]] void start_program();
[[noreturn]] void end_program();
[[noreturn]] void close_down(uint8_t exit_code);
void exit_pause();

}  // namespace vorline
