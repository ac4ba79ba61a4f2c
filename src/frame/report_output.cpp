#include "frame/report_output.h"

#include "console/console_state.h"
#include "console/screen_output.h"
#include "platform/dos_console.h"
#include "platform/text_screen.h"

namespace vorline {

void sync_hardware_cursor() {
    // Before the console has taken over the screen the cursor is still DOS's own.
    if (!console.screen_used || console.output_redirected) return;
    place_hardware_cursor();
}

void report_line_end() {
    dos_direct_output('\r');
    dos_direct_output('\n');
    LinePosition next = next_line_position(console.cursor_row);
    console.cursor_row = next.row;
    console.cursor_column = next.column;
    // From the bottom of the window DOS goes on to the last row; the console
    // follows it there, or the shell prompt would later land on the report.
    if (!console.output_redirected) {
        int hardware_row = text_screen.cursor_row + 1;
        if (hardware_row > console.cursor_row)
            console.cursor_row = static_cast<uint8_t>(hardware_row);
    }
}

void report_text(std::string_view text) {
    for (char c : text) dos_direct_output(static_cast<uint8_t>(c));
}

}  // namespace vorline
