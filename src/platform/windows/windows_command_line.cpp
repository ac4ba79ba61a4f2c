// The command line on Windows. The arguments come from the wide command
// line: the C runtime's are in the ANSI code page, which loses what it has
// no code for. Texts go to a console as wide characters, to a file or a pipe
// as UTF-8 with CR LF line ends.
#include <string>

#include "platform/host.h"
#include "platform/windows/windows_arguments.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_host.h"
#include "platform/windows/windows_text.h"

namespace vorline {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace {

DWORD text_write_error = 0;

bool write_text(int handle, std::string_view text);

}  // namespace

std::vector<std::string> host_arguments(int argc, const char* const* argv) {
    const wchar_t* line = GetCommandLineW();
    if (line == nullptr) return {argv + (argc > 0 ? 1 : 0), argv + argc};
    return arguments_of_command_line(reinterpret_cast<const char16_t*>(line));
}

void host_choose_lines() {
    windows_console.lines_chosen = true;
}

std::string_view host_help_ending() {
    return "Ctrl-Break ends the program with *Break*, as Ctrl-C does; closing the\n"
           "window, logging off and shutting down end it with the console put back.\n"
           "\n"
           "/? shows this text too.\n"
           "\n"
           "The manual: README.txt beside vorline.exe\n";
}

// As Windows' own commands are asked.
bool host_is_help_alias(std::string_view argument) {
    return argument == "/?";
}

bool host_write_text(int handle, std::string_view text) {
    SetLastError(ERROR_SUCCESS);
    bool written = write_text(handle, text);
    if (!written && handle != 2) {
        DWORD error = GetLastError();
        text_write_error = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
    }
    return written;
}

void host_report_write_failure() {
    host_exit_report_write_error(text_write_error);
}

namespace {

bool write_text(int handle, std::string_view text) {
    HANDLE h = GetStdHandle(handle == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        std::u16string wide = text_utf16_from_utf8(text);
        DWORD written = 0;
        return WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
               written == wide.size();
    }
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(h, p, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

}  // namespace

}  // namespace vorline
