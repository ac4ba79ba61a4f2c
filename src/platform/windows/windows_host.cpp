// The host on a Windows console: start, the ways out, and the few facts the
// frame asks for.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_text.h"

namespace vorline {

namespace {

struct Environment {
    std::vector<std::string> entries;
    std::vector<const char*> pointers;
};
Environment environment;

// The environment as the PC's bytes: what the program reads of it is shown
// in code page 437.
void read_environment() {
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) return;
    for (const wchar_t* p = block; *p != L'\0';) {
        std::u16string entry;
        for (; *p != L'\0'; ++p) entry.push_back(static_cast<char16_t>(*p));
        ++p;
        // Entries such as "=C:=C:\" name drives, not variables.
        if (!entry.empty() && entry[0] != u'=')
            environment.entries.push_back(cp437_from_utf16(entry));
    }
    FreeEnvironmentStringsW(block);
}

LONG WINAPI crashed(EXCEPTION_POINTERS*) {
    console_put_back();
    stream_flush();
    stdin_return_unread();
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void host_start() {
    // No error boxes: a failure is the program's to report.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    console_open();
    control_install();
    SetUnhandledExceptionFilter(crashed);
    draw_start();
    stdin_start();
    console_enter_running();
}

void host_give_back_all() {
    stream_flush();
    draw_give_back();
    console_put_back();
    stdin_return_unread();
}

void host_terminate(int exit_code) {
    control_begin_ending();
    host_give_back_all();
    if (windows_console.screen_opened) CloseHandle(windows_console.screen);
    std::exit(exit_code);
}

DosVersion host_dos_version() {
    return {5, 0};
}

const char* const* host_environment() {
    Environment& e = environment;
    if (e.pointers.empty()) {
        read_environment();
        for (const std::string& entry : e.entries) e.pointers.push_back(entry.c_str());
        e.pointers.push_back(nullptr);
    }
    return e.pointers.data();
}

}  // namespace vorline
