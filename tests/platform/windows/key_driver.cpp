// A keyboard for vorline.exe under Wine: starts a program in this console and
// writes key records into the console's input as a keyboard layout sends
// them, which a terminal's bytes cannot make (console_test.cpp).
//
//   vorline_key_driver RECORDS PROGRAM
//
// RECORDS is a file of lines:
//   d VK SCAN CHAR STATE [REPEAT]   a key going down, the fields in hex
//   u VK SCAN CHAR STATE            a key going up
//   wait TEXT                       until TEXT shows in the console window
// The records between two waits are written in one call. The driver ends
// with the program's exit status; from 90 on with a failure of its own.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int bad_usage = 90;
constexpr int bad_records = 91;
constexpr int not_started = 92;
constexpr int not_written = 93;
constexpr int never_shown = 94;

constexpr DWORD wait_limit_ms = 30000;
constexpr DWORD poll_interval_ms = 10;

bool window_shows(HANDLE screen, const std::wstring& text) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
    std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), info.dwSize.X, {0, y}, &read)) {
            return false;
        }
        if (row.find(text) != std::wstring::npos) return true;
    }
    return false;
}

// The program draws when it gets to it: the window is read again until the
// text is there.
bool wait_for(HANDLE screen, const std::string& text) {
    std::wstring wide(text.begin(), text.end());  // ASCII
    for (DWORD waited = 0; waited < wait_limit_ms; waited += poll_interval_ms) {
        if (window_shows(screen, wide)) return true;
        Sleep(poll_interval_ms);
    }
    return false;
}

bool parse_record(std::istringstream& fields, bool down, INPUT_RECORD& record) {
    unsigned vk = 0, scan = 0, character = 0, state = 0, repeat = 1;
    if (!(fields >> std::hex >> vk >> scan >> character >> state)) return false;
    if (!(fields >> repeat)) repeat = 1;
    record = {};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    key.bKeyDown = down ? TRUE : FALSE;
    key.wRepeatCount = static_cast<WORD>(repeat);
    key.wVirtualKeyCode = static_cast<WORD>(vk);
    key.wVirtualScanCode = static_cast<WORD>(scan);
    key.uChar.UnicodeChar = static_cast<WCHAR>(character);
    key.dwControlKeyState = state;
    return true;
}

bool write_records(HANDLE input, std::vector<INPUT_RECORD>& records) {
    if (records.empty()) return true;
    DWORD written = 0;
    bool all =
        WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
        written == records.size();
    records.clear();
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorline_key_driver RECORDS PROGRAM\n");
        return bad_usage;
    }
    std::ifstream file(argv[1]);
    if (!file) return bad_records;
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE || screen == INVALID_HANDLE_VALUE) return not_started;

    std::string command = std::string("\"") + argv[2] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return not_started;
    }
    CloseHandle(process.hThread);

    std::vector<INPUT_RECORD> records;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("wait ", 0) == 0) {
            if (!write_records(input, records)) return not_written;
            if (!wait_for(screen, line.substr(5))) {
                TerminateProcess(process.hProcess, never_shown);
                return never_shown;
            }
            continue;
        }
        std::istringstream fields(line);
        std::string kind;
        if (!(fields >> kind)) continue;
        INPUT_RECORD record;
        if ((kind != "d" && kind != "u") || !parse_record(fields, kind == "d", record)) {
            TerminateProcess(process.hProcess, bad_records);
            return bad_records;
        }
        records.push_back(record);
    }
    if (!write_records(input, records)) return not_written;

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
