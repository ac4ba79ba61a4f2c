// The keyboard: the typing the terminal on standard input sends (its
// answers taken out by posix_questions), decoded into PC keys. Every wait
// blocks in poll().
#include <termios.h>
#include <unistd.h>
#include <cstdlib>

#include "platform/handles/console_lost.h"
#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_draw.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_keyboard.h"
#include "platform/posix/posix_questions.h"
#include "platform/posix/posix_signals.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_settings.h"

namespace vorline {

namespace {

struct Keyboard {
    KeyDecoder decoder;
    uint8_t erase_character = 0x7F;
    int escape_delay_ms = 30;
    timespec last_arrival{};  // when the last byte the decoder took came
    bool key_ready = false;   // decoded ahead by host_key_waiting, not yet taken
    PcKey ready_key{};
};

Keyboard keyboard;

// How soon an update that did not reach the terminal is drawn again.
constexpr int redraw_retry_ms = 100;

[[noreturn]] void keyboard_gone() {
    posix_console.hung_up = true;
    console_lost();
}

// Feeds the typing read so far to the decoder and takes a key out, without
// waiting. Else timeout_ms tells how long until the escape wait for what the
// decoder holds ends (-1: nothing to wait for). The escape wait counts from
// when the decoder's last byte came: what it holds counts as it stands once
// that has passed, or when the next byte came later than that (typing kept
// through a wait for an answer).
bool decode(PcKey& key, int& timeout_ms) {
    Keyboard& k = keyboard;
    timeout_ms = -1;
    for (;;) {
        KeyDecodeResult result = key_decoder_next(k.decoder, false, key);
        if (result == KeyDecodeResult::key) return true;
        const uint8_t* bytes = nullptr;
        size_t count = 0;
        timespec arrival{};
        bool typed = questions_typed_front(bytes, count, arrival);
        if (result == KeyDecodeResult::need_more) {
            timespec deadline = clock_add_ms(k.last_arrival, k.escape_delay_ms);
            bool over = typed ? !clock_before(arrival, deadline) : clock_ms_until(deadline) == 0;
            if (over) {
                if (key_decoder_next(k.decoder, true, key) == KeyDecodeResult::key) return true;
                continue;
            }
            if (!typed) {
                timeout_ms = clock_ms_until(deadline);
                return false;
            }
        }
        if (!typed) return false;
        size_t taken = key_decoder_push(k.decoder, bytes, count);
        if (taken == 0) {
            // The decoder is full: what it holds counts as it stands.
            if (key_decoder_next(k.decoder, true, key) == KeyDecodeResult::key) return true;
            continue;
        }
        questions_typed_take(taken);
        k.last_arrival = arrival;
    }
}

}  // namespace

void keyboard_start() {
    Keyboard& k = keyboard;
    const PosixConsole& t = posix_console;
    if (t.modes_saved) {
        cc_t erase = t.found.c_cc[VERASE];
        if (erase != _POSIX_VDISABLE) k.erase_character = erase;
    }
    key_decoder_reset(k.decoder, k.erase_character, posix_console.line_mode);
    k.key_ready = false;
    questions_typed_clear();
    bool over_ssh = std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY") != nullptr;
    k.escape_delay_ms = escape_delay_ms(std::getenv("ESCDELAY"), over_ssh);
}

// A key is waiting only when the bytes read so far make one: a sequence
// that is dropped (a paste marker, a focus report) is no key, nor is an
// answer, and line entry must not hold typed characters back for them.
bool host_key_waiting() {
    if (signals_break_pending(false)) return true;
    Keyboard& k = keyboard;
    if (posix_console.keyboard_fd < 0) return false;
    for (;;) {
        int timeout = -1;
        if (k.key_ready || decode(k.ready_key, timeout)) {
            k.key_ready = true;
            return true;
        }
        switch (questions_poll_input()) {
            case Readiness::input:
                // A hang-up counts as waiting: the read that follows finds it.
                if (!questions_read_input()) return true;
                break;
            case Readiness::gone:
                return true;
            default:
                return false;
        }
    }
}

PcKey host_read_key() {
    Keyboard& k = keyboard;
    stream_flush();
    if (posix_console.keyboard_fd < 0) {
        screen_present();
        console_lost();  // no keyboard to wait for
    }
    for (;;) {
        // Each pass follows a wake-up: a resize or a continue may want a repaint,
        // and an unchanged screen costs no write.
        signals_act();
        screen_present();
        if (signals_break_pending(true)) return {0, 0};
        if (k.key_ready) {
            k.key_ready = false;
            return k.ready_key;
        }
        PcKey key;
        int timeout = -1;
        if (decode(key, timeout)) return key;
        // An update that failed is tried again soon, not only at the next key.
        if (timeout < 0 && draw_failed()) timeout = redraw_retry_ms;
        switch (questions_wait_input(timeout)) {
            case Readiness::input:
                if (!questions_read_input()) keyboard_gone();
                break;
            case Readiness::timeout:
            case Readiness::woken:
                break;
            case Readiness::gone:
                keyboard_gone();
        }
    }
}

// An answer still owed is taken in first: thrown away half, its rest would
// come as typing.
void host_flush_keys() {
    Keyboard& k = keyboard;
    questions_settle();
    key_decoder_reset(k.decoder, k.erase_character, posix_console.line_mode);
    questions_typed_clear();
    k.key_ready = false;
    signals_break_pending(true);
    if (posix_console.keyboard_fd >= 0) tcflush(posix_console.keyboard_fd, TCIFLUSH);
}

void host_pause_discarding_keys(int milliseconds) {
    stream_flush();
    signals_act();
    screen_present();
    timespec deadline = clock_add_ms(clock_now(), milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        int left = clock_ms_until(deadline);
        if (left == 0) break;
        pollfd fd{signals_wake_fd(), POLLIN, 0};
        if (io_poll(&fd, fd.fd >= 0 ? 1 : 0, left) != 0) {
            signals_act();
            screen_present();
        }
    }
    host_flush_keys();
}

}  // namespace vorline
