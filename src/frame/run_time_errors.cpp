/*
 * Raises errors and writes the closing report itself, using the frame's output helpers and
 * close_down. A raised error is either thrown to the catcher or recorded in frame.exit_reason and
 * reported with the last location set; a break takes its own shorter path, without a location.
 */
#include "frame/run_time_errors.h"

#include "console/console_state.h"
#include "frame/messages.h"
#include "frame/program.h"
#include "frame/report_output.h"
#include "platform/dos_console.h"
#include "platform/host.h"

namespace vorline {

bool error_catcher = false;

namespace {

ErrorLocation error_location{0, 0};

// Each step masks out four bits as an index into digits, so 00C5h prints as "00C5", always four
// characters wide.
void report_hex4(uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        dos_direct_output(static_cast<uint8_t>(digits[(value >> shift) & 0xF]));
    }
}

}  // namespace

void set_error_location(ErrorLocation location) {
    error_location = location;
}

void raise_error(uint16_t number) {
    if (error_catcher) throw CaughtError{number};
    // Recorded only once no catcher takes the error, and before the report, whose close_down reads
    // it.
    frame.exit_reason = number;
    report_error(number);
}

void report_error(uint16_t number) {
    // Comes before any output, so that the report starts where the console's text stopped.
    sync_hardware_cursor();
    report_line_end();
    report_text(lookup_message(number));
    if (number < requires_dos_message) {
        report_text(lookup_message(in_message));
        report_text(lookup_message(module_message));
        report_text(module_name);
        report_text(lookup_message(at_address_message));
        report_hex4(error_location.segment);
        dos_direct_output(':');
        report_hex4(error_location.offset);
    }
    report_line_end();
    close_down(0);
}

void report_break() {
    // Redirected input has no typed-ahead keys to discard.
    if (!console.input_redirected) keyboard_flush();
    frame.exit_reason = break_message;
    sync_hardware_cursor();
    report_text(lookup_message(break_message));
    close_down(0);
}

void raise_real_fault(RealFault fault) {
    raise_error(fault == RealFault::zero_divide ? division_by_zero_error : overflow_error);
}

}  // namespace vorline
