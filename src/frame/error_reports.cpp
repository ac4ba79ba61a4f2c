/*
 * Prints the closing report for a run-time error or a break, then ends the program through
 * close_down, so neither report function returns. Both store their reason in frame.exit_reason
 * before that call, because close_down decides from it whether to pause for a key and whether to
 * put settings back.
 */
#include "frame/error_reports.h"

#include "console/dos_console.h"
#include "console/io_state.h"
#include "errors/messages.h"
#include "errors/run_time_errors.h"
#include "frame/program.h"
#include "frame/report_output.h"
#include "platform/host.h"

namespace vorline {

namespace {

void report_hex4(uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    // Highest digit first and four digits even for small values: 1A2Fh goes out as 1, A, 2, F, and
    // 5 as 0005.
    for (int shift = 12; shift >= 0; shift -= 4) {
        dos_direct_output(static_cast<uint8_t>(digits[(value >> shift) & 0xF]));
    }
}

}  // namespace

void show_error_report(uint16_t number) {
    frame.exit_reason = number;
    sync_hardware_cursor();
    report_line_end();
    report_text(lookup_message(number));
    if (number < requires_dos_message) {
        ErrorLocation location = error_location();
        report_text(lookup_message(in_message));
        report_text(lookup_message(module_message));
        report_text(module_name);
        report_text(lookup_message(at_address_message));
        report_hex4(location.segment);
        dos_direct_output(':');
        report_hex4(location.offset);
    }
    report_line_end();
    close_down(0);
}

void show_break_report() {
    // Redirected input has no typed-ahead keys to discard.
    if (!io.input_redirected) host_flush_keys();
    frame.exit_reason = break_message;
    sync_hardware_cursor();
    report_text(lookup_message(break_message));
    close_down(0);
}

}  // namespace vorline
