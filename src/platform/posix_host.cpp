// Placeholder until the terminal backend lands.
#include <unistd.h>

#include "platform/host.h"

namespace vorline {

// Output goes straight to descriptor 1 with no buffer, so stream_flush has nothing to send. The
// keyboard never reports a key, and the remaining calls do nothing or give fixed answers, except
// for the exit and the terminal test.
void host_start() {}
void host_terminate(int exit_code) { _exit(exit_code); }
DosVersion host_dos_version() { return {3, 30}; }
bool host_handle_is_console(int handle) { return isatty(handle) != 0; }
const char* const* host_environment() { return nullptr; }
bool host_break_checking() { return true; }
void host_set_break_checking(bool) {}
// A short or failed write is dropped unnoticed.
void stream_write_byte(uint8_t byte) { (void)!write(1, &byte, 1); }
void stream_write(const char* bytes, size_t count) { (void)!write(1, bytes, count); }
void stream_flush() {}
void screen_present() {}
void screen_bell() {}
bool keyboard_key_waiting() { return false; }
PcKey keyboard_read_key() { return {}; }
void keyboard_flush() {}
StdinByte stdin_read_byte() { return {}; }
void host_pause_discarding_keys(int) {}
void set_console_lost_handler(ConsoleLostHandler) {}

}  // namespace vorline
