// The host in a web page: start, the end, and the facts the frame asks for.
// The console is always the page: nothing is redirected, no stream is shown.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/browser/browser_keyboard.h"
#include "platform/host.h"
#include "platform/host_draw.h"
#include "platform/machine/utf8.h"

namespace vorline {

namespace {

struct BrowserHost {
    bool break_checking = true;
    std::string no87_entry;
    const char* environment[2] = {nullptr, nullptr};
};

BrowserHost host;

// clang-format off
// Copies the URL's NO87 value as UTF-8 behind "NO87="; -1 when the URL has none.
EM_JS(int, page_no87_setting, (char* buffer, int size), {
    const value = Module.page.no87Setting();
    return value === null ? -1 : stringToUTF8(value, buffer, size);
});

EM_ASYNC_JS(void, page_program_ended, (), {
    Module.page.programEnded();
    // The page starts a fresh program; this one waits here for ever.
    await new Promise(() => {});
});
// clang-format on

// The URL gives Unicode; the program shows PC characters.
void take_no87_setting() {
    char utf8[256] = {};
    int length = page_no87_setting(utf8, sizeof utf8);
    if (length < 0) return;
    host.no87_entry =
        "NO87=" + cp437_from_utf8(std::string_view(utf8, static_cast<size_t>(length)));
    host.environment[0] = host.no87_entry.c_str();
}

}  // namespace

void host_start() {
    draw_start();
    keyboard_start();
    take_no87_setting();
}

void host_terminate(int) {
    screen_present();
    page_program_ended();
    __builtin_unreachable();
}

DosVersion host_dos_version() {
    return {5, 0};
}

bool host_handle_is_console(int) {
    return true;
}

const char* const* host_environment() {
    return host.environment;
}

bool host_break_checking() {
    return host.break_checking;
}
void host_set_break_checking(bool on) {
    host.break_checking = on;
}

// Nothing is redirected in a page, so nothing reaches the stream.
void host_stream_write_byte(uint8_t) {}
void host_stream_write(const char*, size_t) {}
HostStreamBuffer host_stream_buffer;
HostStdinBuffer host_stdin_buffer;

StdinByte host_stdin_read_byte() {
    return {};
}

// The page never goes away under a running program.
void host_set_console_lost_handler(ConsoleLostHandler) {}

}  // namespace vorline
