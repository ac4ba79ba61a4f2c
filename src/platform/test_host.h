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
// Thrown by keyboard_read_key when the scripted keys have run out.
struct TestKeysExhausted {};

void test_host_reset(const TestHostOptions& options = {});
void test_host_push_key(PcKey key);
// Each byte as a key with scan code 0 (0 itself is pushed as 0, 0: break).
void test_host_push_text(std::string_view text);
// Bytes from a terminal, decoded into keys as the terminal host decodes them
// (erase character 7Fh); they come after the keys pushed as keys.
void test_host_push_terminal_bytes(std::string_view bytes);
// Called when the keyboard would wait: it may push more keys or bytes and
// returns whether it did. Without one, or when it did not, the escape wait
// runs out and, with no key even then, keyboard_read_key throws.
using TestIdleHandler = bool (*)();
void test_host_set_idle_handler(TestIdleHandler handler);
// The escape wait runs out on the terminal bytes decoded so far.
void test_host_time_out_keyboard();
// A key typed after the next pause (the pause discards all others).
void test_host_push_key_after_pause(PcKey key);
// Bytes of redirected standard input; a failure with errno after them when
// fail_errno is not 0.
void test_host_set_stdin(std::string_view bytes, int fail_errno = 0);
// The terminal goes away: calls the handler given to set_console_lost_handler.
void test_host_lose_console();

const std::string& test_host_stream();
int test_host_bells();
bool test_host_break_checking();
// Row of text_screen as characters, 1-based, trailing blanks kept.
std::string test_host_row(int row);

}  // namespace vorline
