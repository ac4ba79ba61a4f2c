/*
 * Implements the host calls over one in-memory object, so that a test scripts the input and reads
 * back the output. Queued keys come first, then terminal bytes run through a key decoder; when
 * both are empty, keyboard_read_key asks the idle handler, then lets the escape wait run out, and
 * throws rather than block. test_host_reset replaces the whole object and resets the text screen,
 * so it must come before the rest of a test's setup.
 */
#include "platform/test_host.h"

#include <deque>

#include "platform/key_decoder.h"
#include "platform/text_screen.h"

namespace vorline {

namespace {

struct TestHost {
    TestHostOptions options;
    // Pointers into the strings of options.environment with a null at the end; they hold only
    // while those strings stay unchanged.
    std::vector<const char*> environment;
    std::deque<PcKey> keys;
    std::deque<PcKey> keys_after_pause;
    KeyDecoder decoder;
    std::string terminal_bytes;
    // The first byte the decoder has not yet taken; bytes before it are not fed again.
    size_t terminal_position = 0;
    TestIdleHandler idle = nullptr;
    std::string stdin_bytes;
    size_t stdin_position = 0;
    int stdin_fail_errno = 0;
    std::string stream;
    int bells = 0;
    bool break_checking = true;
    ConsoleLostHandler console_lost = nullptr;
};

TestHost host;

// The decoder is reset along with the bytes, or the start of a sequence it holds would join onto
// bytes pushed later.
void forget_terminal_bytes() {
    key_decoder_reset(host.decoder, 0x7F);
    host.terminal_bytes.clear();
    host.terminal_position = 0;
}

// As the terminal host: what the decoder holds and the bytes behind it.
bool terminal_key_ready() {
    // Each pass feeds the decoder as much as it takes. When all bytes are in and no key is
    // complete, the answer is false, and running out the escape wait is left to the caller.
    for (;;) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(host.terminal_bytes.data());
        host.terminal_position +=
            key_decoder_push(host.decoder, bytes + host.terminal_position,
                             host.terminal_bytes.size() - host.terminal_position);
        if (key_decoder_has_key(host.decoder)) return true;
        if (host.terminal_position == host.terminal_bytes.size()) return false;
        // Full and still waiting: it counts as it stands.
        if (key_decoder_has_key(host.decoder, true)) return true;
    }
}

}  // namespace

void test_host_reset(const TestHostOptions& options) {
    host = TestHost{};
    // Copied before the pointers are taken, so that they point into the host's own strings and not
    // into the caller's, which may be a temporary.
    host.options = options;
    for (const std::string& entry : host.options.environment) {
        host.environment.push_back(entry.c_str());
    }
    host.environment.push_back(nullptr);
    forget_terminal_bytes();
    screen_reset(options.rows, options.columns);
}

void test_host_push_key(PcKey key) {
    host.keys.push_back(key);
}

void test_host_push_text(std::string_view text) {
    for (char c : text) host.keys.push_back({static_cast<uint8_t>(c), 0});
}

void test_host_push_terminal_bytes(std::string_view bytes) {
    host.terminal_bytes.append(bytes);
}

void test_host_set_idle_handler(TestIdleHandler handler) {
    host.idle = handler;
}

void test_host_time_out_keyboard() {
    // The answer is dropped: the call is made for its effect on the decoder, and the key is read
    // later.
    key_decoder_has_key(host.decoder, true);
}

void test_host_push_key_after_pause(PcKey key) {
    host.keys_after_pause.push_back(key);
}

void test_host_set_stdin(std::string_view bytes, int fail_errno) {
    host.stdin_bytes = bytes;
    host.stdin_position = 0;
    host.stdin_fail_errno = fail_errno;
}

void test_host_lose_console() {
    if (host.console_lost != nullptr) host.console_lost();
}

const std::string& test_host_stream() {
    return host.stream;
}
int test_host_bells() {
    return host.bells;
}
bool test_host_break_checking() {
    return host.break_checking;
}

std::string test_host_row(int row) {
    std::string text;
    for (int column = 0; column < text_screen.columns; ++column) {
        // row must lie between 1 and the screen's row count; it is not checked here.
        text.push_back(static_cast<char>(text_screen.cells[row - 1][column].character));
    }
    return text;
}

void host_start() {}

void host_terminate(int exit_code) {
    // Throwing leaves the code under test without returning to it, and the test can catch the exit
    // code.
    throw TestProgramEnded{exit_code};
}

DosVersion host_dos_version() {
    return host.options.dos_version;
}

bool host_handle_is_console(int handle) {
    // Handle 0 answers for the input, every other handle for the output.
    return handle == 0 ? !host.options.input_redirected : !host.options.output_redirected;
}

const char* const* host_environment() {
    return host.environment.data();
}

bool host_break_checking() {
    return host.break_checking;
}
void host_set_break_checking(bool on) {
    host.break_checking = on;
}

void stream_write_byte(uint8_t byte) {
    host.stream.push_back(static_cast<char>(byte));
}
void stream_write(const char* bytes, size_t count) {
    host.stream.append(bytes, count);
}
void stream_flush() {}

void screen_present() {}
void screen_bell() {
    ++host.bells;
}

bool keyboard_key_waiting() {
    return !host.keys.empty() || terminal_key_ready();
}

PcKey keyboard_read_key() {
    for (;;) {
        if (!host.keys.empty()) {
            PcKey key = host.keys.front();
            host.keys.pop_front();
            return key;
        }
        PcKey key;
        if (terminal_key_ready()) {
            key_decoder_next(host.decoder, false, key);
            return key;
        }
        // After a true answer the search starts over, so keys the handler queued still go before
        // terminal bytes.
        if (host.idle != nullptr && host.idle()) continue;
        // A key that comes of the expired wait is handed out by terminal_key_ready on the next
        // pass.
        if (!key_decoder_has_key(host.decoder, true)) throw TestKeysExhausted{};
    }
}

// Keys set aside for after a pause survive a flush.
void keyboard_flush() {
    host.keys.clear();
    forget_terminal_bytes();
}

StdinByte stdin_read_byte() {
    if (host.stdin_position < host.stdin_bytes.size()) {
        return {StdinByte::byte, static_cast<uint8_t>(host.stdin_bytes[host.stdin_position++]), 0};
    }
    // The position stays put from here on, so each further read reports the same failure or end.
    if (host.stdin_fail_errno != 0) return {StdinByte::failed, 0, host.stdin_fail_errno};
    return {StdinByte::end, 0, 0};
}

// The duration is ignored, so tests do not wait.
void host_pause_discarding_keys(int) {
    forget_terminal_bytes();
    host.keys = std::move(host.keys_after_pause);
    // A moved-from deque has unspecified contents, so it is emptied for the next pause.
    host.keys_after_pause.clear();
}

void set_console_lost_handler(ConsoleLostHandler handler) {
    host.console_lost = handler;
}

}  // namespace vorline
