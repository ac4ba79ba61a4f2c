// Control of the in-memory host used by the unit tests: scripted keys and
// standard input, captured stream, chosen redirection and DOS version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace vorline {

struct TestHostOptions {
    bool input_redirected = false;
    bool output_redirected = false;
    DosVersion dos_version{3, 30};
    int rows = 25;
    int columns = 80;
    std::vector<std::string> environment;
};

// Thrown by host_terminate.
struct TestProgramEnded {
    int exit_code;
};
// Thrown by host_read_key when the scripted keys have run out.
struct TestKeysExhausted {};

void testing_host_reset(const TestHostOptions& options = {});
void testing_host_push_key(PcKey key);
// Each byte as a key with scan code 0 (0 itself is pushed as 0, 0: break).
void testing_host_push_text(std::string_view text);
// Keys from elsewhere, after the pushed ones (terminal bytes through the key
// decoder): waiting tells whether one can be read now, read takes it,
// time_out lets the escape wait run out and tells whether a key came of it,
// forget drops everything (a flush, a pause).
struct TestKeySource {
    bool (*waiting)() = nullptr;
    bool (*read)(PcKey& key) = nullptr;
    bool (*time_out)() = nullptr;
    void (*forget)() = nullptr;
};
void testing_host_set_key_source(TestKeySource source);
// Called when the keyboard would wait: it may push more keys or bytes and
// returns whether it did. Without one, or when it did not, the escape wait
// runs out and, with no key even then, host_read_key throws.
using TestIdleHandler = bool (*)();
void testing_host_set_idle_handler(TestIdleHandler handler);
// A key typed after the next pause (the pause discards all others).
void testing_host_push_key_after_pause(PcKey key);
// Bytes of redirected standard input; a failed read after them unless
// failure is none.
void testing_host_set_stdin(std::string_view bytes, HostError failure = HostError::none);
// The terminal goes away: calls the handler given to host_set_console_lost_handler.
void testing_host_lose_console();

// The line the console offered last (host_offer_typed_line), copied.
struct TestTypedLine {
    bool open = false;
    std::string text;
    int cursor = 0;
};
const TestTypedLine& testing_host_typed_line();

const std::string& testing_host_stream();
int testing_host_bells();
bool testing_host_break_checking();
// Row of text_screen as characters, 1-based, trailing blanks kept.
std::string testing_host_row(int row);

}  // namespace vorline
