// Raising, catching and reporting run-time errors and breaks. The reports
// themselves end the program, which only a layer above can do: it installs
// them as handlers.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/machine/real_number.h"

namespace vorline {

// What input_items catches while it converts an item.
struct CaughtError {
    uint16_t number;
};

// The one slot through which input_items takes over errors: while filled,
// raise_error throws CaughtError and does nothing else.
extern bool error_catcher;

// The place in the dialogue of the call in progress, as segment:offset.
struct ErrorLocation {
    uint16_t segment;
    uint16_t offset;
};
void set_error_location(ErrorLocation location);
ErrorLocation error_location();

// The module named in every report: 8 characters, blank-padded.
constexpr char module_name[] = "VORLINE ";

// Run-time error codes that the program raises itself.
constexpr uint16_t illegal_function_call_error = 5;
constexpr uint16_t overflow_error = 6;
constexpr uint16_t division_by_zero_error = 11;
constexpr uint16_t type_mismatch_error = 13;
constexpr uint16_t device_timeout_error = 24;
constexpr uint16_t device_io_error = 57;
constexpr uint16_t input_past_end_of_file_error = 62;
constexpr uint16_t device_unavailable_error = 68;
constexpr uint16_t permission_denied_error = 70;

// Both must end the program.
using ErrorReportHandler = void (*)(uint16_t number);
using BreakReportHandler = void (*)();
void set_error_report_handler(ErrorReportHandler handler);
void set_break_report_handler(BreakReportHandler handler);

[[noreturn]] void raise_error(uint16_t number);
// The report of an error that is not to be caught, and of a break.
[[noreturn]] void report_error(uint16_t number);
[[noreturn]] void report_break();

// The callback of the real arithmetic: invalid operation and overflow are
// error 6, zero divide error 11.
[[noreturn]] void raise_real_fault(RealFault fault);

// The run-time error for a failed read of redirected standard input.
uint16_t critical_error_mapping(HostError error);
// For StdinByte::failed.
[[noreturn]] void raise_input_failure(HostError error);

}  // namespace vorline
