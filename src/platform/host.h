// What the frame and the console need of the machine they run on. One
// implementation drives a real POSIX terminal; the test one keeps everything
// in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc_key.h"

namespace vorline {

struct DosVersion {
    uint8_t major = 0;
    uint8_t minor = 0;
};

// Takes over the process: signals, the console's terminal, raw keyboard.
void host_start();
// Gives everything back (terminal, cursor, stream, input offset) and exits.
[[noreturn]] void host_terminate(int exit_code);

DosVersion host_dos_version();
// True when the handle (0 or 1) is the console device.
bool host_handle_is_console(int handle);
// "NAME=value" entries, ended by a null pointer.
const char* const* host_environment();

// Ctrl-C and Ctrl-Break as signals from the terminal.
bool host_break_checking();
void host_set_break_checking(bool on);

// The standard output stream; buffered, written out before every wait and at
// the end. Write errors are ignored.
void stream_write_byte(uint8_t byte);
void stream_write(const char* bytes, size_t count);
void stream_flush();

// Shows text_screen now; done before every wait, at the bell and at the end.
void screen_present();
void screen_bell();

// The console keyboard. read_key presents the screen and blocks.
bool keyboard_key_waiting();
PcKey keyboard_read_key();
void keyboard_flush();

// Redirected standard input, one byte at a time.
struct StdinByte {
    // break_requested: SIGINT from outside while reading, taken as Ctrl-Break.
    enum Kind : uint8_t { byte, end, failed, break_requested } kind = end;
    uint8_t value = 0;
    int host_error = 0;  // errno when failed
};
StdinByte stdin_read_byte();

// A pause measured in time that discards keys typed before and during it.
void host_pause_discarding_keys(int milliseconds);

// Called when the console's terminal goes away; must not return.
using ConsoleLostHandler = void (*)();
void set_console_lost_handler(ConsoleLostHandler handler);

}  // namespace vorline
