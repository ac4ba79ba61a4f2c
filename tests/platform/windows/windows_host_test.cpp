// The Windows host's own calls, in the Windows build under Wine: what Wine's
// console cannot send from a terminal (Ctrl-Break, close, logoff and
// shutdown events) and the byte rules of redirected input on real handles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/handles/output_stream.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_signals.h"

namespace vorline {
namespace {

std::wstring scratch_path(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId());
}

// A file holding bytes, open for reading as standard input.
HANDLE input_file(const std::wstring& path, const std::string& bytes, DWORD access = GENERIC_READ) {
    HANDLE w = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(w, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(w);
    HANDLE r = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    SetStdHandle(STD_INPUT_HANDLE, r);
    return r;
}

void start_host_parts() {
    console_open();
    signals_install();
    stdin_start();
}

LONGLONG file_position(HANDLE h) {
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    SetFilePointerEx(h, zero, &at, FILE_CURRENT);
    return at.QuadPart;
}

TEST(WindowsHostControl, BreakEventsAreBreaksAtTheNextReadOrKey) {
    HANDLE h = input_file(scratch_path(L"vorline-break"), "12\r");
    start_host_parts();
    EXPECT_EQ(host_stdin_read_byte().value, '1');
    ASSERT_TRUE(signals_note_event(CTRL_BREAK_EVENT));
    EXPECT_TRUE(host_key_waiting());  // the break waits like a key
    EXPECT_EQ(host_stdin_read_byte().kind, StdinByte::break_requested);
    EXPECT_EQ(host_stdin_read_byte().value, '2');  // taken once
    // Ctrl-C comes as an event only while the console processes it.
    ASSERT_TRUE(signals_note_event(CTRL_C_EVENT));
    EXPECT_EQ(host_stdin_read_byte().kind, StdinByte::break_requested);
    EXPECT_EQ(host_stdin_read_byte().value, '\r');
    EXPECT_FALSE(signals_note_event(99));  // not the program's
    CloseHandle(h);
}

TEST(WindowsHostControl, BreakEndsABlockingReadOfAPipe) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    SetStdHandle(STD_INPUT_HANDLE, read_end);
    start_host_parts();
    // The handler's thread comes while the read waits for bytes no one
    // writes, or just before it begins.
    std::thread handler([] { signals_handler(CTRL_BREAK_EVENT); });
    StdinByte read = host_stdin_read_byte();
    handler.join();
    EXPECT_EQ(read.kind, StdinByte::break_requested);
    CloseHandle(write_end);
    CloseHandle(read_end);
}

// Close, logoff and shutdown end the program from its wait with the stream
// written out, as a hang-up ends it on a terminal.
TEST(WindowsHostControl, CloseEventsEndWithTheStreamWrittenOut) {
    for (DWORD event :
         {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
        SCOPED_TRACE(event);
        // Named alike in the child that runs the statement.
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        std::wstring out = std::wstring(folder) + L"vorline-close-" + std::to_wstring(event);
        EXPECT_EXIT(
            {
                HANDLE o = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_ALWAYS, 0, nullptr);
                SetStdHandle(STD_OUTPUT_HANDLE, o);
                input_file(scratch_path(L"vorline-close-in"), "1\r");
                start_host_parts();
                host_stream_write("kept", 4);
                signals_note_event(event);
                host_stdin_read_byte();  // the first wait acts on it
                host_stdin_read_byte();
                std::exit(1);
            },
            ::testing::ExitedWithCode(static_cast<int>(0xC000013A)), "");
        HANDLE r = CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        char bytes[16] = {};
        DWORD n = 0;
        ReadFile(r, bytes, sizeof bytes, &n, nullptr);
        CloseHandle(r);
        EXPECT_EQ(std::string(bytes, n), "kept");
    }
}

// Writes as much as the stream holds to standard output, a pipe too small
// for it, and sends the event while the write waits for the reader; true if
// every byte came out of the pipe.
bool output_survives_event_on_full_pipe(DWORD event) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 4096)) return false;
    SetStdHandle(STD_OUTPUT_HANDLE, write_end);
    input_file(scratch_path(L"vorline-full-in"), "1\r");
    start_host_parts();
    std::string sent(stream_capacity, '\0');  // written out by the flush alone
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 26);
    std::string arrived;
    std::thread reader([&] {
        // With the first byte read, the writer is blocked on the full pipe.
        char bytes[4096];
        DWORD n = 0;
        if (!ReadFile(read_end, bytes, 1, &n, nullptr)) return;
        arrived.append(bytes, n);
        // The handler itself ends the process a while after a close.
        if (event == CTRL_BREAK_EVENT) {
            signals_handler(event);
        } else {
            signals_note_event(event);
        }
        while (ReadFile(read_end, bytes, sizeof bytes, &n, nullptr) && n > 0) {
            arrived.append(bytes, n);
        }
    });
    host_stream_write(sent.data(), sent.size());
    stream_flush();
    CloseHandle(write_end);
    reader.join();
    CloseHandle(read_end);
    return arrived == sent;
}

// A break or a close while the program is blocked writing to a full pipe:
// the write goes on once the reader drains the pipe.
TEST(WindowsHostControl, EventsWhileTheOutputPipeIsFullLoseNoOutput) {
    struct Case {
        DWORD event;
        int exit_code;  // at the next read, a break is taken and a close ends the program
    };
    for (const Case c :
         {Case{CTRL_BREAK_EVENT, 0}, Case{CTRL_CLOSE_EVENT, static_cast<int>(0xC000013A)}}) {
        SCOPED_TRACE(c.event);
        EXPECT_EXIT(
            {
                bool all = output_survives_event_on_full_pipe(c.event);
                std::fprintf(stderr, "%s\n", all ? "all arrived" : "output lost");
                if (host_stdin_read_byte().kind == StdinByte::break_requested) std::exit(0);
                std::exit(1);
            },
            ::testing::ExitedWithCode(c.exit_code), "all arrived");
    }
}

// A crash still writes the stream out, then ends as the crash it is (run
// with Wine's debugger off: WINEDLLOVERRIDES=winedbg.exe=d).
TEST(WindowsHostCrash, TheFilterWritesTheStreamOut) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring out = std::wstring(folder) + L"vorline-crash-out";
    std::wstring in = std::wstring(folder) + L"vorline-crash-in";
    EXPECT_EXIT(
        {
            HANDLE o = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
            SetStdHandle(STD_OUTPUT_HANDLE, o);
            HANDLE i = CreateFileW(in.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
            DWORD n = 0;
            WriteFile(i, "1\r2\r", 4, &n, nullptr);
            SetFilePointer(i, 0, nullptr, FILE_BEGIN);
            SetStdHandle(STD_INPUT_HANDLE, i);
            host_start();
            host_stdin_read_byte();
            host_stream_write("kept", 4);
            // No error box and no debugger for what follows.
            SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
            RaiseException(0xE0000001, EXCEPTION_NONCONTINUABLE, 0, nullptr);
            std::exit(1);
        },
        ::testing::ExitedWithCode(static_cast<int>(0xE0000001)), "");
    HANDLE r = CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    char bytes[16] = {};
    DWORD n = 0;
    ReadFile(r, bytes, sizeof bytes, &n, nullptr);
    CloseHandle(r);
    EXPECT_EQ(std::string(bytes, n), "kept");
    DeleteFileW(in.c_str());
}

TEST(WindowsHostInput, AFileIsLeftJustBehindTheLastByteUsed) {
    HANDLE h = input_file(scratch_path(L"vorline-offset"), "12\r34\r");
    start_host_parts();
    EXPECT_EQ(host_stdin_read_byte().value, '1');
    EXPECT_EQ(host_stdin_read_byte().value, '2');
    EXPECT_EQ(file_position(h), 6);  // read in one block
    stdin_return_unread();
    EXPECT_EQ(file_position(h), 2);
    stdin_return_unread();  // a second end moves nothing
    EXPECT_EQ(file_position(h), 2);
    CloseHandle(h);
}

TEST(WindowsHostInput, EndAndFailuresOfTheHandle) {
    {
        HANDLE h = input_file(scratch_path(L"vorline-end"), "7");
        start_host_parts();
        EXPECT_EQ(host_stdin_read_byte().value, '7');
        EXPECT_EQ(host_stdin_read_byte().kind, StdinByte::end);
        CloseHandle(h);
    }
    {
        // Opened without read access: ERROR_ACCESS_DENIED.
        HANDLE h = input_file(scratch_path(L"vorline-denied"), "7", GENERIC_WRITE);
        start_host_parts();
        StdinByte read = host_stdin_read_byte();
        EXPECT_EQ(read.kind, StdinByte::failed);
        EXPECT_EQ(read.error, HostError::access_denied);
        CloseHandle(h);
    }
    {
        // A pipe whose writer has gone is the end of the input.
        HANDLE read_end = nullptr;
        HANDLE write_end = nullptr;
        ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
        DWORD written = 0;
        WriteFile(write_end, "5", 1, &written, nullptr);
        CloseHandle(write_end);
        SetStdHandle(STD_INPUT_HANDLE, read_end);
        start_host_parts();
        EXPECT_EQ(host_stdin_read_byte().value, '5');
        EXPECT_EQ(host_stdin_read_byte().kind, StdinByte::end);
        CloseHandle(read_end);
    }
}

TEST(WindowsHostConsole, RedirectedHandlesAreNotTheConsole) {
    HANDLE h = input_file(scratch_path(L"vorline-redirected"), "");
    console_open();
    EXPECT_FALSE(host_handle_is_console(0));
    EXPECT_FALSE(host_handle_is_console(2));
    // Without a console keyboard, break checking is what was asked.
    host_set_break_checking(false);
    EXPECT_FALSE(host_break_checking());
    host_set_break_checking(true);
    EXPECT_TRUE(host_break_checking());
    CloseHandle(h);
}

TEST(WindowsHostEnvironment, EntriesInCodePage437) {
    SetEnvironmentVariableW(L"NO87", L"\u00E9t\u00E9 \u2592\u20AC");
    std::string found;
    for (const char* const* entry = host_environment(); *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("NO87=", 0) == 0) found = *entry;
    }
    EXPECT_EQ(found, "NO87=\x82t\x82 \xB1?");
}

}  // namespace
}  // namespace vorline
