#include "frame/report_output.h"

#include "console/dos_console.h"
#include "console/io_state.h"
#include "console/screen_output.h"

namespace vorline {

void sync_hardware_cursor() {
    // Before the console has taken over the screen the cursor is still DOS's own.
    if (!io.screen_used || io.output_redirected) return;
    place_hardware_cursor();
}

void report_line_end() {
    dos_direct_output('\r');
    dos_direct_output('\n');
    follow_direct_line_end();
}

void report_text(std::string_view text) {
    for (char c : text) dos_direct_output(static_cast<uint8_t>(c));
}

}  // namespace vorline
