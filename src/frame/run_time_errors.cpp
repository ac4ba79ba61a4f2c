// Placeholder until the error reports land.
#include "frame/run_time_errors.h"

#include "platform/host.h"

namespace vorline {

bool error_catcher = false;

void set_error_location(ErrorLocation) {}

void raise_error(uint16_t number) {
    if (error_catcher) throw CaughtError{number};
    report_error(number);
}
void report_error(uint16_t) { host_terminate(0); }
void report_break() { host_terminate(0); }
uint16_t critical_error_mapping(int) { return 57; }

}  // namespace vorline
