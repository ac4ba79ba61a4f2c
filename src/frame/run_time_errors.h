// Raising, catching and reporting run-time errors and breaks.
#pragma once

#include <cstdint>

namespace vorline {

// What input_items catches while it converts an item.
struct CaughtError {
    uint16_t number;
};

// The one slot through which input_items takes over errors: while filled,
// raise_error throws CaughtError.
extern bool error_catcher;

// The place in the dialogue of the call in progress, as segment:offset.
struct ErrorLocation {
    uint16_t segment;
    uint16_t offset;
};
void set_error_location(ErrorLocation location);

[[noreturn]] void raise_error(uint16_t number);
[[noreturn]] void report_error(uint16_t number);
[[noreturn]] void report_break();

// The run-time error for a failing read of redirected standard input, from
// the host's errno; 0 when it is no error (retry).
uint16_t critical_error_mapping(int host_error);

}  // namespace vorline
