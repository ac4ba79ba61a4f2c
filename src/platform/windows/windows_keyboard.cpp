// The keyboard: console input events turned into PC keys. Every wait blocks
// on the console input handle and the control handler's event.
#include <iterator>

#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_key_events.h"

namespace vorline {

namespace {

// Keys taken out of the console, not yet given to the program: one event
// may stand for several (its repeat count).
struct Keyboard {
    PcKey keys[256];
    size_t first = 0;
    size_t count = 0;
};

Keyboard keyboard;

void queue_key(PcKey key) {
    Keyboard& k = keyboard;
    if (k.count == std::size(k.keys)) return;  // as the BIOS buffer, full is full
    k.keys[(k.first + k.count) % std::size(k.keys)] = key;
    ++k.count;
}

PcKey take_key() {
    Keyboard& k = keyboard;
    PcKey key = k.keys[k.first];
    k.first = (k.first + 1) % std::size(k.keys);
    --k.count;
    return key;
}

ConsoleKeyEvent key_event_of(const KEY_EVENT_RECORD& record) {
    ConsoleKeyEvent event;
    event.key_down = record.bKeyDown != FALSE;
    event.virtual_key = record.wVirtualKeyCode;
    event.scan = static_cast<uint8_t>(record.wVirtualScanCode);
    event.character = static_cast<char16_t>(record.uChar.UnicodeChar);
    event.control_state = record.dwControlKeyState;
    return event;
}

// Takes what the console holds without waiting; false when it has gone.
bool read_events() {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(windows_console.keyboard, &waiting)) return false;
    INPUT_RECORD records[64];
    while (waiting > 0) {
        DWORD got = 0;
        DWORD want = waiting < std::size(records) ? waiting : std::size(records);
        if (!ReadConsoleInputW(windows_console.keyboard, records, want, &got)) return false;
        if (got == 0) break;
        waiting = waiting > got ? waiting - got : 0;
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& r = records[i];
            if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                draw_note_resize();
            } else if (r.EventType == KEY_EVENT) {
                PcKey key;
                if (pc_key_for_event(key_event_of(r.Event.KeyEvent), key) == KeyEventResult::key) {
                    WORD repeat = r.Event.KeyEvent.wRepeatCount;
                    for (WORD n = 0; n < (repeat == 0 ? 1 : repeat); ++n) queue_key(key);
                }
            }
        }
    }
    return true;
}

}  // namespace

static_assert(console_key_state::enhanced == ENHANCED_KEY);
static_assert(console_key_state::shift == SHIFT_PRESSED);
static_assert(console_key_state::left_ctrl == LEFT_CTRL_PRESSED);
static_assert(console_key_state::right_alt == RIGHT_ALT_PRESSED);
static_assert(virtual_keys::divide == VK_DIVIDE && virtual_keys::f12 == VK_F12);

bool host_key_waiting() {
    if (control_break_pending(false)) return true;
    if (keyboard.count > 0) return true;
    if (windows_console.keyboard == nullptr) return false;
    // A console gone counts too: the read that follows finds it.
    if (!read_events()) return true;
    return keyboard.count > 0;
}

PcKey host_read_key() {
    stream_flush();
    if (windows_console.keyboard == nullptr) {
        screen_present();
        console_lost();  // no keyboard to wait for
    }
    for (;;) {
        control_act();
        screen_present();
        if (control_break_pending(true)) return {0, 0};
        if (keyboard.count > 0) return take_key();
        HANDLE handles[2] = {windows_console.keyboard, control_wake_event()};
        DWORD woke = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            if (!read_events()) console_lost();
        } else if (woke != WAIT_OBJECT_0 + 1) {
            console_lost();
        }
    }
}

void host_flush_keys() {
    // The console's events are read, not thrown away: a resize among them is
    // noted. Only the keys go.
    if (windows_console.keyboard != nullptr) read_events();
    keyboard.first = 0;
    keyboard.count = 0;
    control_break_pending(true);
}

void host_pause_discarding_keys(int milliseconds) {
    stream_flush();
    control_act();
    screen_present();
    ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        if (WaitForSingleObject(control_wake_event(), static_cast<DWORD>(deadline - now)) ==
            WAIT_OBJECT_0) {
            control_act();
            screen_present();
        }
    }
    host_flush_keys();
}

}  // namespace vorline
