/*
 * Implements the host seam in memory: the test scripts keys, standard input and environment, and
 * reads back the stream, bells and typed line. Keys come from the queue first, then from an
 * optional TestKeySource reached through function pointers, so this code needs no key decoder.
 * Standard input is read through the global host_stdin_buffer, which points into the host's own
 * string. testing_host_reset clears all of this, the key source too, so a source has to be set
 * after it.
 */
#include "platform/testing/testing_host.h"

#include <deque>

#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

struct TestHost {
    TestHostOptions options;
    // Borrowed from the strings in options.environment and ended by a null pointer.
    std::vector<const char*> environment;
    std::deque<PcKey> keys;
    std::deque<PcKey> keys_after_pause;
    // waiting, time_out and forget may each be null, but a source that sets waiting must set read
    // too, as host_read_key calls it unchecked.
    TestKeySource source{};
    TestIdleHandler idle = nullptr;
    std::string stdin_bytes;
    HostError stdin_failure = HostError::none;
    std::string stream;
    int bells = 0;
    bool break_checking = true;
    ConsoleLostHandler console_lost = nullptr;
    TestTypedLine typed_line;
};

TestHost host;

bool source_has_key() {
    return host.source.waiting != nullptr && host.source.waiting();
}

void forget_source_keys() {
    if (host.source.forget != nullptr) host.source.forget();
}

}  // namespace

void testing_host_reset(const TestHostOptions& options) {
    host = TestHost{};
    // The buffer lives outside TestHost and points into its old stdin_bytes, so it is cleared
    // along with it.
    host_stdin_buffer = {};
    host.options = options;
    for (const std::string& entry : host.options.environment) {
        host.environment.push_back(entry.c_str());
    }
    host.environment.push_back(nullptr);
    screen_reset(options.rows, options.columns);
    // The lambda needs no capture because host is a global; it counts in whatever object the last
    // reset put there.
    set_screen_listener({.bell = [] { ++host.bells; }});
}

void testing_host_push_key(PcKey key) {
    host.keys.push_back(key);
}

void testing_host_push_text(std::string_view text) {
    for (char c : text) host.keys.push_back({static_cast<uint8_t>(c), 0});
}

void testing_host_set_key_source(TestKeySource source) {
    host.source = source;
}

void testing_host_set_idle_handler(TestIdleHandler handler) {
    host.idle = handler;
}

void testing_host_push_key_after_pause(PcKey key) {
    host.keys_after_pause.push_back(key);
}

void testing_host_set_stdin(std::string_view bytes, HostError failure) {
    host.stdin_bytes = bytes;
    // Set after the copy, since assigning to the string may move its storage. The string must then
    // stay unchanged while the buffer is in use.
    host_stdin_buffer = {reinterpret_cast<uint8_t*>(host.stdin_bytes.data()),
                         host.stdin_bytes.size(), 0};
    host.stdin_failure = failure;
}

void testing_host_lose_console() {
    if (host.console_lost != nullptr) host.console_lost();
}

const std::string& testing_host_stream() {
    return host.stream;
}
int testing_host_bells() {
    return host.bells;
}
bool testing_host_break_checking() {
    return host.break_checking;
}

std::string testing_host_row(int row) {
    std::string text;
    // Blanks at the end are kept, so the text is as long as the screen is wide.
    for (int column = 0; column < text_screen.columns; ++column) {
        text.push_back(static_cast<char>(text_screen.cells[row - 1][column].character));
    }
    return text;
}

void host_start() {}

void host_terminate(int exit_code) {
    // Control goes to the test's catch, not back to the caller, which expects no return.
    throw TestProgramEnded{exit_code};
}

DosVersion host_dos_version() {
    return host.options.dos_version;
}

bool host_handle_is_console(int handle) {
    // Only handle 0 depends on input_redirected; any other number is taken as output.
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

// The stream is the test's string, read as it stands: no buffer of the
// seam's. The input is the seam's buffer over the test's bytes.
HostStreamBuffer host_stream_buffer;
// The read position is kept here and not in TestHost, so a reset has to clear both.
HostStdinBuffer host_stdin_buffer;

void host_stream_write_byte(uint8_t byte) {
    host.stream.push_back(static_cast<char>(byte));
}
void host_stream_write(const char* bytes, size_t count) {
    host.stream.append(bytes, count);
}

// Only looks: the idle handler is not asked and the source's time_out is not called.
bool host_key_waiting() {
    return !host.keys.empty() || source_has_key();
}

PcKey host_read_key() {
    for (;;) {
        if (!host.keys.empty()) {
            PcKey key = host.keys.front();
            host.keys.pop_front();
            return key;
        }
        PcKey key;
        // When read gives no key although waiting said yes, the search goes on below and the
        // unfilled key is not returned.
        if (source_has_key() && host.source.read(key)) return key;
        // True means there may be new input, and the loop starts again with the queue.
        if (host.idle != nullptr && host.idle()) continue;
        // A source without time_out counts as having no key left. When time_out says yes, the next
        // pass fetches the key through waiting and read.
        if (host.source.time_out == nullptr || !host.source.time_out()) throw TestKeysExhausted{};
    }
}

void host_offer_typed_line(const TypedLine& line) {
    // The characters are copied, so the test can look at them after the console has changed its
    // line. For a closed line the pointer and length are not touched, and the text is empty with
    // the cursor at 0.
    host.typed_line = {line.open,
                       line.open ? std::string(reinterpret_cast<const char*>(line.characters),
                                               static_cast<size_t>(line.length))
                                 : std::string(),
                       line.open ? line.cursor : 0};
}

const TestTypedLine& testing_host_typed_line() {
    return host.typed_line;
}

void host_flush_keys() {
    host.keys.clear();
    forget_source_keys();
}

StdinByte host_stdin_read_byte() {
    HostStdinBuffer& in = host_stdin_buffer;
    // Reading moves the shared position, so bytes taken straight from the buffer and bytes read
    // here do not repeat.
    if (in.position < in.count) return {StdinByte::byte, in.bytes[in.position++], HostError::none};
    if (host.stdin_failure != HostError::none) return {StdinByte::failed, 0, host.stdin_failure};
    return {StdinByte::end, 0, HostError::none};
}

void host_pause_discarding_keys(int) {
    // The source drops its keys and the queue is replaced, so only the keys set aside for after
    // the pause remain.
    forget_source_keys();
    host.keys = std::move(host.keys_after_pause);
    host.keys_after_pause.clear();
}

void host_set_console_lost_handler(ConsoleLostHandler handler) {
    host.console_lost = handler;
}

}  // namespace vorline
