// What the frame and the console need of the machine they run on: the one
// seam to it. Each host implements these functions, all named host_, in a
// room of its own: posix/ (a terminal), windows/ (the Windows console),
// browser/ (a web page) and testing/ (in memory, for the unit tests, which
// need none of the command line's). The screen's cells and its bell reach a
// host through text_screen and its listener; nothing here names an OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/pc_key.h"

namespace vorline {

struct DosVersion {
    uint8_t major = 0;
    uint8_t minor = 0;
};

// The command line, answered before host_start. The arguments after the
// program's name as the user typed them, in UTF-8, where the system's own
// form of them may have lost characters.
std::vector<std::string> host_arguments(int argc, const char* const* argv);
// The end of the help text: what ends the program from outside on this
// host, and where its manual is.
std::string_view host_help_ending();
// Whether an argument is the system's own way to ask for help beside -h and
// --help: /? on Windows.
bool host_is_help_alias(std::string_view argument);
// --lines, before host_start: the screen is shown as plain lines of text,
// for a screen reader, whatever the terminal can do.
void host_choose_lines();
// Writes UTF-8 text to standard output (1) or standard error (2) so that it
// reads there as written; false when it could not all be written.
bool host_write_text(int handle, std::string_view text);
// Says on standard error why the last host_write_text to standard output
// failed, as the dialogue's write errors are said.
void host_report_write_failure();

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
// the end.
void host_stream_write_byte(uint8_t byte);
void host_stream_write(const char* bytes, size_t count);

// The stream's buffer, where the host gathers the stream in memory (the
// hosts on real handles); capacity 0 where it does not. Short runs are
// copied into it here, in the caller, as host_stream_write would copy them:
// without a build that optimises across files, a call for each piece of
// output costs more than the copy.
struct HostStreamBuffer {
    char* bytes = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};
extern HostStreamBuffer host_stream_buffer;

// Both ends of a run of count bytes, count at least sizeof(Word), as two
// words that may overlap: a short run without a loop.
template <typename Word>
[[gnu::always_inline]] inline void host_copy_ends(char* to, const char* from, size_t count) {
    Word first = 0;
    Word last = 0;
    std::memcpy(&first, from, sizeof(Word));
    std::memcpy(&last, from + count - sizeof(Word), sizeof(Word));
    std::memcpy(to, &first, sizeof(Word));
    std::memcpy(to + count - sizeof(Word), &last, sizeof(Word));
}

// 1 to 16 bytes in words that may overlap.
[[gnu::always_inline]] inline void host_copy_short(char* to, const char* from, size_t count) {
    if (count >= 8) {
        host_copy_ends<uint64_t>(to, from, count);
    } else if (count >= 4) {
        host_copy_ends<uint32_t>(to, from, count);
    } else if (count >= 2) {
        host_copy_ends<uint16_t>(to, from, count);
    } else if (count == 1) {
        *to = *from;
    }
}

// Copies up to 48 bytes into the buffer when they fit; false, copying
// nothing, when the run is longer or the buffer has no room for it.
[[gnu::always_inline]] inline bool host_stream_put_short(const char* bytes, size_t count) {
    HostStreamBuffer& stream = host_stream_buffer;
    if (count > 48 || stream.capacity - stream.count < count) return false;
    char* to = stream.bytes + stream.count;
    if (count > 16) {
        host_copy_short(to, bytes, 16);
        if (count > 32) host_copy_short(to + 16, bytes + 16, 16);
        host_copy_short(to + count - 16, bytes + count - 16, 16);
    } else {
        host_copy_short(to, bytes, count);
    }
    stream.count += count;
    return true;
}

// host_stream_write, with the short runs copied in place.
[[gnu::always_inline]] inline void host_stream_put(const char* bytes, size_t count) {
    if (!host_stream_put_short(bytes, count)) [[unlikely]] {
        host_stream_write(bytes, count);
    }
}

// The console keyboard. read_key shows the screen and blocks.
bool host_key_waiting();
PcKey host_read_key();
void host_flush_keys();

// The line being typed, offered by the console before each wait for a key
// and closed when the entry ends: a host whose screen reader reviews the
// entry in a field of its own shows it there at its next wait, so that no
// host works it out again from the cells. The characters stay the
// console's; a host keeps the pointer only until the next offer.
struct TypedLine {
    bool open = false;  // an entry waits for a key
    const uint8_t* characters = nullptr;
    int length = 0;
    int cursor = 0;  // 0 to length
};
void host_offer_typed_line(const TypedLine& line);

// Why a read failed, in terms every host can give; the error layer turns it
// into a run-time error.
enum class HostError : uint8_t { none, access_denied, no_device, timed_out, other };

// Redirected standard input, one byte at a time. The host itself waits out
// reads that are only interrupted or not ready yet.
struct StdinByte {
    // break_requested: a break from outside while reading, taken as Ctrl-Break.
    enum Kind : uint8_t { byte, end, failed, break_requested } kind = end;
    uint8_t value = 0;
    HostError error = HostError::none;  // set when failed
};
StdinByte host_stdin_read_byte();

// Redirected input read ahead and not yet taken, where the host reads it in
// blocks (the hosts on real handles); empty elsewhere. Right after
// host_stdin_read_byte gave a byte, the bytes that follow it here may be
// taken in place, position moved past them: that read has just answered for
// breaks, and the next one answers for the ones that come meanwhile.
struct HostStdinBuffer {
    uint8_t* bytes = nullptr;
    size_t count = 0;
    size_t position = 0;
};
extern HostStdinBuffer host_stdin_buffer;

// A pause measured in time that discards keys typed before and during it.
void host_pause_discarding_keys(int milliseconds);

// Called when the console's terminal goes away; must not return.
using ConsoleLostHandler = void (*)();
void host_set_console_lost_handler(ConsoleLostHandler handler);

}  // namespace vorline
