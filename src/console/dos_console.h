// DOS character output: direct console output (function 06h) and writes to
// handle 1 (function 40h). With handle 1 redirected the bytes go to the
// stream unchanged; otherwise through the BIOS teletype on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorline {

void dos_direct_output(uint8_t character);
void dos_write_stdout(const char* bytes, size_t count);

}  // namespace vorline
