// The host in a web page: start, the end, and the facts the frame asks for.
// The console is always the page: nothing is redirected, no stream is shown.
#include <emscripten.h>

#include <cstddef>

#include "platform/browser/browser_keyboard.h"
#include "platform/browser/browser_screen.h"
#include "platform/host.h"
#include "platform/machine/key_characters.h"

namespace vorline {

namespace {

struct BrowserHost {
    bool break_checking = true;
    char no87_entry[256] = "NO87=";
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

uint32_t next_code_point(const unsigned char*& p) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

// The URL gives Unicode; the program shows PC characters.
void take_no87_setting() {
    constexpr size_t prefix = 5;
    char utf8[sizeof host.no87_entry] = {};
    int length = page_no87_setting(utf8, sizeof utf8);
    if (length < 0) return;
    size_t out = prefix;
    for (const auto* p = reinterpret_cast<const unsigned char*>(utf8);
         *p != 0 && out + 1 < sizeof host.no87_entry;) {
        uint32_t c = next_code_point(p);
        if (c >= 0x20 && c < 0x7F) {
            host.no87_entry[out++] = static_cast<char>(c);
            continue;
        }
        PcKey key = key_for_typed_character(c);
        host.no87_entry[out++] =
            key == refused_character_key ? '?' : static_cast<char>(key.character);
    }
    host.no87_entry[out] = '\0';
    host.environment[0] = host.no87_entry;
}

}  // namespace

void host_start() {
    browser_screen_start();
    browser_keyboard_start();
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

StdinByte host_stdin_read_byte() {
    return {};
}

// The page never goes away under a running program.
void host_set_console_lost_handler(ConsoleLostHandler) {}

}  // namespace vorline
