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
    // The number of the error or break that ends the program; 0 for an
    // ordinary end. From 9800h on, the console was never taken over.
    uint16_t exit_reason = 0;
    // The terminal went away: nothing more can be shown or waited for.
    bool console_lost = false;
};

extern FrameState frame;

// Every start-up step; ends the program itself on a DOS that is too old.
// What runs next (the dialogue) is the caller's.
void start_program();
// The reports that end the program on a run-time error or a break, as the
// start-up installs them.
void install_report_handlers();
[[noreturn]] void end_program();
[[noreturn]] void close_down(uint8_t exit_code);
void exit_pause();

}  // namespace vorline
