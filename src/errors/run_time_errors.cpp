/*
 * Sends a raised error one of two ways: thrown to a catcher while error_catcher is on, otherwise
 * to the installed report handler. The handlers are plain function pointers, so they must be set
 * before the first error or break, or the program aborts.
 */
#include "errors/run_time_errors.h"

#include <cstdlib>

namespace vorline {

bool error_catcher = false;

namespace {

ErrorLocation location_in_progress{0, 0};
ErrorReportHandler error_report_handler = nullptr;
BreakReportHandler break_report_handler = nullptr;

}  // namespace

void set_error_location(ErrorLocation location) {
    location_in_progress = location;
}

ErrorLocation error_location() {
    return location_in_progress;
}

void set_error_report_handler(ErrorReportHandler handler) {
    error_report_handler = handler;
}

void set_break_report_handler(BreakReportHandler handler) {
    break_report_handler = handler;
}

void raise_error(uint16_t number) {
    if (error_catcher) throw CaughtError{number};
    report_error(number);
}

// Does not look at error_catcher, so an error passed here directly ends the program even while a
// catcher is active.
void report_error(uint16_t number) {
    if (error_report_handler != nullptr) error_report_handler(number);
    // Nobody to report to, or a handler that came back: no way to go on.
    std::abort();
}

void report_break() {
    if (break_report_handler != nullptr) break_report_handler();
    std::abort();
}

void raise_real_fault(RealFault fault) {
    raise_error(fault == RealFault::zero_divide ? division_by_zero_error : overflow_error);
}

}  // namespace vorline
