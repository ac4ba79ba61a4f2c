/*
 * Asks on each call whether handle 1 is a console, then passes the bytes to the host stream or one
 * by one to the screen teletype.
 */
#include "console/dos_console.h"

#include "platform/host.h"
#include "platform/machine/text_screen.h"

namespace vorline {

void dos_direct_output(uint8_t character) {
    if (!host_handle_is_console(1)) {
        host_stream_write_byte(character);
    } else {
        screen_teletype(character);
    }
}

void dos_write_stdout(const char* bytes, size_t count) {
    if (!host_handle_is_console(1)) {
        host_stream_write(bytes, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) screen_teletype(static_cast<uint8_t>(bytes[i]));
}

}  // namespace vorline
