// The program's process-wide state as a fresh process has it, on a fresh
// in-memory host: every layer's record, the error slot and location, and no
// handler or listener installed but the host's own bell. Tests start from it and leave it behind,
// so that nothing one test installs reaches the next.
#pragma once

#include "console/io_state.h"
#include "console/line_entry.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "frame/program.h"
#include "platform/machine/real_number.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"

namespace vorline {

inline void reset_program_state(const TestHostOptions& options = {}) {
    set_screen_listener({});
    testing_host_reset(options);
    io = IoState{};
    frame = FrameState{};
    error_catcher = false;
    set_error_location({0, 0});
    reset_line_entry();
    set_real_fault_handler(nullptr);
    set_error_report_handler(nullptr);
    set_break_report_handler(nullptr);
    set_stream_fast_path(true);
    set_buffered_input_fast_path(true);
    set_unseen_screen_fast_path(true);
}

}  // namespace vorline
