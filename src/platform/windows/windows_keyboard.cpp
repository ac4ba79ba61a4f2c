// The keyboard: console input events turned into PC keys. Every wait blocks
// on the console input handle and the control handler's event.
#include <algorithm>
#include <iterator>

#include "platform/handles/console_lost.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_key_events.h"
#include "platform/windows/windows_signals.h"

namespace vorline {

namespace {

// Keys taken out of the console, not yet given to the program. Records are
// turned into keys only while there is room for them: the rest wait, in the
// console's own input or in the last block read from it, however many are
// pasted at once.
struct Keyboard {
    PcKey keys[256];
    size_t first = 0;
    size_t count = 0;
    // One record may stand for several keys (its repeat count): those that
    // found no room yet.
    PcKey held{};
    unsigned held_count = 0;
    // The last block of records read, from next on not yet turned into keys.
    INPUT_RECORD records[64];
    DWORD next = 0;
    DWORD got = 0;
};

Keyboard keyboard;

size_t room() {
    return std::size(keyboard.keys) - keyboard.count;
}

void queue_key(PcKey key) {
    Keyboard& k = keyboard;
    k.keys[(k.first + k.count) % std::size(k.keys)] = key;
    ++k.count;
}

void queue_held() {
    Keyboard& k = keyboard;
    for (; k.held_count > 0 && room() > 0; --k.held_count) queue_key(k.held);
}

PcKey take_key() {
    Keyboard& k = keyboard;
    PcKey key = k.keys[k.first];
    k.first = (k.first + 1) % std::size(k.keys);
    --k.count;
    queue_held();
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

// keys: queue what the records give; discard: take every record waiting and
// drop its keys (a resize among them is still noted).
enum class Take : uint8_t { keys, discard };

void take_record(const INPUT_RECORD& r, Take take) {
    if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        draw_note_resize();
    } else if (r.EventType == KEY_EVENT && take == Take::keys) {
        PcKey key;
        if (key_events_pc_key(key_event_of(r.Event.KeyEvent), key) == KeyEventResult::key) {
            WORD repeat = r.Event.KeyEvent.wRepeatCount;
            keyboard.held = key;
            keyboard.held_count = repeat == 0 ? 1 : repeat;
            queue_held();
        }
    }
}

// Takes what the console holds without waiting, as far as there is room;
// false when the console has gone.
bool read_events(Take take = Take::keys) {
    Keyboard& k = keyboard;
    queue_held();
    for (;;) {
        while (k.next < k.got && k.held_count == 0 && (take == Take::discard || room() > 0)) {
            take_record(k.records[k.next++], take);
        }
        if (k.next < k.got || k.held_count > 0) return true;  // no room left
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(windows_console.keyboard, &waiting)) return false;
        if (waiting == 0) return true;
        k.next = 0;
        k.got = 0;
        DWORD want = std::min<DWORD>(waiting, std::size(k.records));
        if (!ReadConsoleInputW(windows_console.keyboard, k.records, want, &k.got)) return false;
        if (k.got == 0) return true;
    }
}

}  // namespace

static_assert(console_key_state::enhanced == ENHANCED_KEY);
static_assert(console_key_state::shift == SHIFT_PRESSED);
static_assert(console_key_state::left_ctrl == LEFT_CTRL_PRESSED);
static_assert(console_key_state::right_alt == RIGHT_ALT_PRESSED);
static_assert(virtual_keys::divide == VK_DIVIDE && virtual_keys::f12 == VK_F12);

bool host_key_waiting() {
    if (signals_break_pending(false)) return true;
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
        signals_act();
        screen_present();
        if (signals_break_pending(true)) return {0, 0};
        // Records already read may still hold keys the console no longer does.
        if (keyboard.count == 0 && !read_events()) console_lost();
        if (keyboard.count > 0) return take_key();
        HANDLE handles[2] = {windows_console.keyboard, signals_wake_event()};
        DWORD woke = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 && woke != WAIT_OBJECT_0 + 1) console_lost();
    }
}

void host_flush_keys() {
    // The console's events are read, not thrown away: a resize among them is
    // noted. Only the keys go.
    keyboard.first = 0;
    keyboard.count = 0;
    keyboard.held_count = 0;
    if (windows_console.keyboard != nullptr) read_events(Take::discard);
    signals_break_pending(true);
}

void host_pause_discarding_keys(int milliseconds) {
    stream_flush();
    signals_act();
    screen_present();
    ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        if (WaitForSingleObject(signals_wake_event(), static_cast<DWORD>(deadline - now)) ==
            WAIT_OBJECT_0) {
            signals_act();
            screen_present();
        }
    }
    host_flush_keys();
}

}  // namespace vorline
