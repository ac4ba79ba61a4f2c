// The Windows host on a real console: run inside a pseudo-terminal, where
// Wine gives the process a console (scripts/test-windows), with standard
// output redirected so that the results stay readable. Key events are
// written into the console's input and read back through the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pc_key_text.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/machine/text_screen.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_signals.h"

namespace vorline {
namespace {

// CONIN$ reaches the console's input buffer whatever the standard handles are. Write access is
// needed because the tests put records into it. Without a console the open fails with
// INVALID_HANDLE_VALUE, which SetUp checks; the caller closes the handle.
HANDLE console_input() {
    return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

INPUT_RECORD key(bool down, WORD virtual_key, WORD scan, wchar_t character, DWORD state,
                 WORD repeat = 1) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    r.Event.KeyEvent.wRepeatCount = repeat;
    r.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    r.Event.KeyEvent.wVirtualScanCode = scan;
    r.Event.KeyEvent.uChar.UnicodeChar = character;
    r.Event.KeyEvent.dwControlKeyState = state;
    return r;
}

// Each test gets the host started on the real console and its own handle to the same input buffer,
// so what send writes is what the host reads.
class WindowsConsoleHost : public ::testing::Test {
  protected:
    void SetUp() override {
        input = console_input();
        DWORD mode = 0;
        // The skip returns from SetUp before the host is started and the test body is not run, but
        // TearDown still is, so it must cope with a handle that never opened.
        if (input == INVALID_HANDLE_VALUE ||
            !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
            GTEST_SKIP() << "standard input is not a console";
        }
        // Events left over from an earlier test or from the terminal would otherwise be read as
        // this test's keys.
        FlushConsoleInputBuffer(input);
        console_open();
        signals_install();
        draw_start();
        stdin_start();
        console_enter_running();
        // With break checking off Ctrl-C arrives as an ordinary key record, which
        // KeyEventsBecomePcKeysInOrder relies on.
        host_set_break_checking(false);  // as the frame runs the program
    }
    void TearDown() override {
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    }
    void send(std::initializer_list<INPUT_RECORD> records) {
        send(std::vector<INPUT_RECORD>(records));
    }
    // The records go in with one call, so they stay together and in order. A failed ASSERT here
    // leaves only this function; the calling test goes on.
    void send(const std::vector<INPUT_RECORD>& records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()),
                                       &written));
        ASSERT_EQ(written, records.size());
    }
    HANDLE input = INVALID_HANDLE_VALUE;
};

// Eight records give six keys: the repeat count of 2 doubles the a, while the key-up, Shift alone
// and the resize between the keys give none. The enhanced Left starts with E0, and the e acute,
// sent without a scan code, comes out as its code page byte 82 with 00.
TEST_F(WindowsConsoleHost, KeyEventsBecomePcKeysInOrder) {
    WINDOW_BUFFER_SIZE_RECORD size{{80, 25}};
    INPUT_RECORD resize{};
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resize.Event.WindowBufferSizeEvent = size;
    send({
        key(true, 'A', 0x1E, L'a', 0, 2),  // held: two keys
        key(false, 'A', 0x1E, L'a', 0),
        key(true, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED),
        resize,
        key(true, VK_LEFT, 0x4B, 0, ENHANCED_KEY),
        key(true, 'C', 0x2E, 0x03, LEFT_CTRL_PRESSED),
        key(true, VK_F1, 0x3B, 0, 0),
        key(true, 0, 0, L'\u00E9', 0),
    });
    EXPECT_TRUE(host_key_waiting());
    for (PcKey expected : {PcKey{0x61, 0x1E}, PcKey{0x61, 0x1E}, PcKey{0xE0, 0x4B},
                           PcKey{0x03, 0x2E}, PcKey{0x00, 0x3B}, PcKey{0x82, 0x00}}) {
        EXPECT_EQ(hex(host_read_key()), hex(expected));
    }
    EXPECT_FALSE(host_key_waiting());
}

// A paste: far more records than the host has room for keys, and a held
// key whose repeat count alone overflows it.
struct Burst {
    std::vector<INPUT_RECORD> records;
    // One entry for each key expected from the records, so a single record with a repeat count of
    // 300 has 300 entries here.
    std::vector<PcKey> keys;
};
// Builds 802 records that stand for 701 keys: 400 digits pressed and released, one held x and
// Enter. Scan codes run from 02 for 1 to 0A for 9, with 0B for 0; so i = 13 gives the character 3
// with scan code 04.
Burst burst() {
    Burst b;
    for (int i = 0; i < 400; ++i) {
        int digit = i % 10;
        auto scan = static_cast<uint8_t>(digit == 0 ? 0x0B : 0x01 + digit);
        auto character = static_cast<wchar_t>(L'0' + digit);
        b.records.push_back(key(true, static_cast<WORD>('0' + digit), scan, character, 0));
        b.records.push_back(key(false, static_cast<WORD>('0' + digit), scan, character, 0));
        b.keys.push_back({static_cast<uint8_t>('0' + digit), scan});
    }
    b.records.push_back(key(true, 'X', 0x2D, L'x', 0, 300));
    b.keys.insert(b.keys.end(), 300, PcKey{'x', 0x2D});
    // Enter comes behind the long repeat, so a key lost after the overflow shows as well.
    b.records.push_back(key(true, VK_RETURN, 0x1C, L'\r', 0));
    b.keys.push_back({0x0D, 0x1C});
    return b;
}

TEST_F(WindowsConsoleHost, ABurstOfRecordsLosesNoKey) {
    Burst b = burst();
    send(b.records);
    for (size_t i = 0; i < b.keys.size(); ++i) {
        // Now and then only: the read alone must find what is left too.
        if (i % 3 == 0) {
            ASSERT_TRUE(host_key_waiting()) << "key " << i << " of " << b.keys.size();
        }
        // ASSERT stops at the first wrong key; one lost key would shift all that follow and fail
        // each of them.
        ASSERT_EQ(hex(host_read_key()), hex(b.keys[i])) << "key " << i;
    }
    EXPECT_FALSE(host_key_waiting());
}

TEST_F(WindowsConsoleHost, AFlushDropsTheWholeBurst) {
    send(burst().records);
    // Asking first lets the host see the burst, so the flush has to drop keys it may already hold
    // as well as records still in the console.
    ASSERT_TRUE(host_key_waiting());
    host_flush_keys();
    EXPECT_FALSE(host_key_waiting());
    send({key(true, 'A', 0x1E, L'a', 0)});
    // Any digit or repeated x that outlived the flush would be read before this a.
    EXPECT_EQ(hex(host_read_key()), "61 1E");
}

// The handler is called on a second thread, as Windows calls it, and may run before the wait
// begins or during it. No key is sent, so only the break can end the read, and it gives the key 00
// 00.
TEST_F(WindowsConsoleHost, ABreakEndsTheWaitForAKey) {
    std::thread handler([] { signals_handler(CTRL_BREAK_EVENT); });
    PcKey k = host_read_key();
    handler.join();
    EXPECT_EQ(hex(k), "00 00");
}

TEST_F(WindowsConsoleHost, ThePauseDiscardsKeys) {
    send({key(true, 'A', 0x1E, L'a', 0), key(true, 'B', 0x30, L'b', 0)});
    // Shows that the keys had arrived, so that their absence afterwards is the pause's doing.
    ASSERT_TRUE(host_key_waiting());
    host_pause_discarding_keys(20);
    EXPECT_FALSE(host_key_waiting());
}

// A resize among the keys the pause drops is still noted: the next update
// draws the whole window again, over what the resize left in its cells.
TEST_F(WindowsConsoleHost, ThePauseKeepsResizes) {
    HANDLE screen = windows_console.screen;
    ASSERT_NE(screen, nullptr);
    screen_fill(0, 0, 0, 0, 'X', 0x07);
    screen_present();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    // The window may be scrolled within its buffer, so the host's cell 0, 0 is the window's corner
    // and not the buffer's.
    COORD corner{info.srWindow.Left, info.srWindow.Top};
    DWORD n = 0;
    // Blanks the cell without the host knowing. An update that wrote only changed cells would take
    // the X as still shown and leave the blank.
    ASSERT_TRUE(WriteConsoleOutputCharacterW(screen, L" ", 1, corner, &n));
    INPUT_RECORD resize{};
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    // The record carries the size the buffer already has; nothing is really resized, and only the
    // event can cause the redraw.
    resize.Event.WindowBufferSizeEvent.dwSize = info.dwSize;
    send({key(true, 'A', 0x1E, L'a', 0), resize, key(true, 'B', 0x30, L'b', 0)});
    host_pause_discarding_keys(20);
    EXPECT_FALSE(host_key_waiting());
    screen_present();
    wchar_t shown = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, &shown, 1, corner, &n));
    EXPECT_EQ(shown, L'X');
}

TEST_F(WindowsConsoleHost, ModesWhileRunningAndPutBack) {
    DWORD found = windows_console.input_mode_found;
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(input, &mode));
    EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                      ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT),
              0u);
    // Without this mode the console reports no changes of its buffer size.
    EXPECT_NE(mode & ENABLE_WINDOW_INPUT, 0u);
    // Processed input makes the console turn Ctrl-C into a control event instead of a key, so the
    // mode has to follow the break setting.
    host_set_break_checking(true);
    ASSERT_TRUE(GetConsoleMode(input, &mode));
    EXPECT_NE(mode & ENABLE_PROCESSED_INPUT, 0u);
    EXPECT_TRUE(host_break_checking());
    host_set_break_checking(false);
    EXPECT_FALSE(host_break_checking());
    console_put_back();
    ASSERT_TRUE(GetConsoleMode(input, &mode));
    EXPECT_EQ(mode, found);
}

TEST_F(WindowsConsoleHost, CursorShapesThenTheCursorAsFound) {
    HANDLE screen = windows_console.screen;
    ASSERT_NE(screen, nullptr);
    CONSOLE_CURSOR_INFO found{};
    ASSERT_TRUE(GetConsoleCursorInfo(screen, &found));
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &before));
    struct Case {
        CursorShape shape;
        // The share of the cell the cursor fills, in percent.
        DWORD size;
        BOOL visible;
    };
    for (const Case c :
         {Case{CursorShape::underline, 25, TRUE}, Case{CursorShape::block, 100, TRUE},
          Case{CursorShape::hidden, 100, FALSE}}) {
        screen_set_cursor_shape(c.shape);
        screen_set_cursor(3, 7);
        screen_present();
        CONSOLE_CURSOR_INFO now{};
        ASSERT_TRUE(GetConsoleCursorInfo(screen, &now));
        // For a hidden cursor only its visibility counts; the size in its case is not compared.
        if (c.visible) {
            EXPECT_EQ(now.dwSize, c.size) << static_cast<int>(c.shape);
        }
        EXPECT_EQ(now.bVisible, c.visible) << static_cast<int>(c.shape);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
        // The position was set as row 3, column 7, counted from the window's corner, while the
        // console reports it within the whole buffer.
        EXPECT_EQ(info.dwCursorPosition.X, info.srWindow.Left + 7);
        EXPECT_EQ(info.dwCursorPosition.Y, info.srWindow.Top + 3);
    }
    // Handing the console back must restore the cursor's size and visibility and the text
    // attribute read before the first shape was set.
    host_give_back_all();
    CONSOLE_CURSOR_INFO after{};
    ASSERT_TRUE(GetConsoleCursorInfo(screen, &after));
    EXPECT_EQ(after.dwSize, found.dwSize);
    EXPECT_EQ(after.bVisible, found.bVisible);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    EXPECT_EQ(info.wAttributes, before.wAttributes);
}

}  // namespace
}  // namespace vorline
