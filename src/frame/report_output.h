// Lines the frame writes through DOS direct console output (reports, the
// exit pause, the start-up failure), keeping the console cursor in step.
#pragma once

#include <string_view>

namespace vorline {

// Puts the hardware cursor where the console cursor stands, so that DOS
// output continues the console's text.
void sync_hardware_cursor();
// CR LF through DOS; the console cursor then goes to the start of the next
// row without scrolling, since DOS has moved the screen itself.
void report_line_end();
void report_text(std::string_view text);

}  // namespace vorline
