// The host on a Windows console: start, the ways out, and the few facts the
// update asks for.
#include "platform/windows/windows_host.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_signals.h"
#include "platform/windows/windows_stream.h"
#include "platform/windows/windows_text.h"

namespace vorline {

namespace {

struct Environment {
    std::vector<std::string> entries;
    std::vector<const char*> pointers;
};
Environment environment;

bool exiting = false;

}  // namespace

// "vorline: write error: " and the system's text for the error, on standard
// error. A reader that has gone is told nothing, as a pipeline's tools end:
void host_exit_report_write_error(DWORD error) {
    // Windows says it so, or ERROR_PIPE_NOT_CONNECTED once the pipe is closed
    // (Wine says that for a POSIX pipe).
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) {
        return;
    }
    char text[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' ' || text[length - 1] == '.')) {
        --length;
    }
    std::string line = "vorline: write error: ";
    if (length > 0) {
        line.append(text, length);
    } else {
        line += "error " + std::to_string(error);
    }
    line += "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

namespace {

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
            environment.entries.push_back(text_cp437_from_utf16(entry));
    }
    FreeEnvironmentStringsW(block);
}

LONG WINAPI crashed(EXCEPTION_POINTERS*) {
    exiting = true;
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
    signals_install();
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

bool host_exit_begun() {
    return exiting;
}

void host_terminate(int exit_code) {
    exiting = true;
    signals_begin_ending();
    host_give_back_all();
    if (windows_console.screen_opened) CloseHandle(windows_console.screen);
    // Output lost is an error of the whole run (status 1), reported once the
    // console is put back.
    if (DWORD error = stream_write_error(); error != 0) {
        host_exit_report_write_error(error);
        exit_code = 1;
    }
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
