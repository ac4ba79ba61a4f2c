// The keyboard: bytes from the terminal on standard input, decoded into PC
// keys. Every wait blocks in poll().
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/host.h"
#include "platform/posix/posix_backend.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_replies.h"
#include "platform/terminal/terminal_settings.h"

namespace vorline {

namespace {

struct Keyboard {
    KeyDecoder decoder;
    uint8_t erase_character = 0x7F;
    uint8_t pending[256];  // read from the terminal, not yet taken by the decoder
    size_t pending_count = 0;
    size_t pending_position = 0;
    int escape_delay_ms = 30;
    bool sequence_started = false;  // the decoder waits for the rest since escape_deadline
    timespec escape_deadline{};
    bool terminal_answers = true;  // it has answered every question so far
};

Keyboard keyboard;

// How long the start waits for the terminal's answers: far longer than a
// terminal takes, short enough for one that never answers.
constexpr int reply_wait_ms = 150;

// How soon an update that did not reach the terminal is drawn again.
constexpr int redraw_retry_ms = 100;

enum class Readiness { input, timeout, woken, gone };

timespec now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec add_ms(timespec t, int ms) {
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        ++t.tv_sec;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// Milliseconds left until t, rounded up so a wait never ends early.
int ms_until(timespec t) {
    timespec n = now();
    long long ns =
        (static_cast<long long>(t.tv_sec) - n.tv_sec) * 1000000000LL + (t.tv_nsec - n.tv_nsec);
    if (ns <= 0) return 0;
    long long ms = (ns + 999999) / 1000000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

Readiness wait_for_input(int timeout_ms) {
    pollfd fds[2] = {{posix_console.keyboard_fd, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
    int n = poll_checked(fds, 2, timeout_ms);
    if (n == 0) return Readiness::timeout;
    if (n < 0) return Readiness::woken;
    if (fds[0].revents & POLLIN) return Readiness::input;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Readiness::gone;
    return Readiness::woken;
}

void feed_decoder() {
    Keyboard& k = keyboard;
    if (k.pending_position == k.pending_count) return;
    size_t taken = key_decoder_push(k.decoder, k.pending + k.pending_position,
                                    k.pending_count - k.pending_position);
    k.pending_position += taken;
    if (taken > 0) k.sequence_started = false;
}

// Reads what the terminal has; false when it has gone away.
bool read_terminal() {
    Keyboard& k = keyboard;
    if (k.pending_position < k.pending_count) return true;
    ssize_t n = read(posix_console.keyboard_fd, k.pending, sizeof k.pending);
    if (n > 0) {
        k.pending_count = static_cast<size_t>(n);
        k.pending_position = 0;
        feed_decoder();
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // end of file, EIO after a hang-up, or worse
}

[[noreturn]] void keyboard_gone() {
    posix_console.hung_up = true;
    console_lost();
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
    bool over_ssh = std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY") != nullptr;
    k.escape_delay_ms = escape_delay_ms(std::getenv("ESCDELAY"), over_ssh);
}

// A key is waiting only when the bytes read so far make one: a sequence
// that is dropped (a paste marker, a focus report) is no key, and line entry
// must not hold typed characters back for it.
bool host_key_waiting() {
    if (signals_break_pending(false)) return true;
    Keyboard& k = keyboard;
    if (posix_console.keyboard_fd < 0) return false;
    for (;;) {
        size_t taken = 0;
        bool ready = key_decoder_has_key_after(k.decoder, k.pending + k.pending_position,
                                               k.pending_count - k.pending_position, taken);
        k.pending_position += taken;
        if (taken > 0) k.sequence_started = false;
        if (ready) return true;
        pollfd fd{posix_console.keyboard_fd, POLLIN, 0};
        if (poll_checked(&fd, 1, 0) <= 0) return false;
        // A hang-up counts as waiting: the read that follows finds it.
        if ((fd.revents & POLLIN) == 0) return true;
        k.pending_count = k.pending_position = 0;  // the decoder took every byte above
        if (!read_terminal()) return true;
        if (k.pending_count == 0) return false;  // EINTR: nothing read
        // Round again: the decoder now has the bytes just read.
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
        feed_decoder();
        PcKey key;
        KeyDecodeResult result = key_decoder_next(k.decoder, false, key);
        if (result == KeyDecodeResult::key) {
            k.sequence_started = false;
            return key;
        }
        int timeout = -1;
        if (result == KeyDecodeResult::need_more) {
            if (!k.sequence_started) {
                k.sequence_started = true;
                k.escape_deadline = add_ms(now(), k.escape_delay_ms);
            }
            timeout = ms_until(k.escape_deadline);
            // Also when the decoder is full: what it holds counts as it stands.
            if (timeout == 0 || k.pending_position < k.pending_count) {
                k.sequence_started = false;
                if (key_decoder_next(k.decoder, true, key) == KeyDecodeResult::key) return key;
                continue;
            }
        }
        // An update that failed is tried again soon, not only at the next key.
        if (timeout < 0 && draw_failed()) timeout = redraw_retry_ms;
        switch (wait_for_input(timeout)) {
            case Readiness::input:
                if (!read_terminal()) keyboard_gone();
                break;
            case Readiness::timeout:
            case Readiness::woken:
                break;
            case Readiness::gone:
                keyboard_gone();
        }
    }
}

namespace {

// Waits a moment for the terminal's replies to what was just asked, up to
// its device attributes; what else comes meanwhile is kept as typed keys,
// and a reply cut off by the wait's end the decoder drops as it drops any
// terminal string. A signal ends the wait when stop_at_signal; its flags
// stay for the next signals_act.
void wait_for_replies(TerminalReplies& replies, bool stop_at_signal) {
    Keyboard& k = keyboard;
    // The bytes not yet taken by the decoder move to the front.
    std::memmove(k.pending, k.pending + k.pending_position, k.pending_count - k.pending_position);
    k.pending_count -= k.pending_position;
    k.pending_position = 0;
    timespec deadline = add_ms(now(), reply_wait_ms);
    bool ran_out = false;
    while (!replies.attributes_came && k.pending_count < sizeof k.pending) {
        int left = ms_until(deadline);
        ran_out = left == 0;
        if (ran_out) break;
        Readiness ready = wait_for_input(left);
        if (ready == Readiness::gone) break;  // the first read of a key finds it
        if (ready == Readiness::woken) {
            if (stop_at_signal) break;
            signals_act();
        }
        if (ready != Readiness::input) continue;
        ssize_t n = read(posix_console.keyboard_fd, k.pending + k.pending_count,
                         sizeof k.pending - k.pending_count);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        if (n < 0) continue;
        k.pending_count =
            terminal_replies_take(replies, k.pending, k.pending_count + static_cast<size_t>(n));
    }
    // A terminal that let the wait run out is not asked again.
    if (ran_out) k.terminal_answers = false;
    feed_decoder();
}

}  // namespace

int keyboard_ask_cursor_style(int fd) {
    const std::string_view question = cursor_style_question;
    size_t written = 0;
    int error = 0;
    if (write_fully(fd, question.data(), question.size(), written, error) !=
        WriteOutcome::written) {
        return -1;
    }
    TerminalReplies replies;
    wait_for_replies(replies, false);
    return replies.cursor_style;
}

bool keyboard_terminal_answers() {
    return keyboard.terminal_answers && posix_console.raw;
}

void keyboard_wait_for_answer() {
    TerminalReplies replies;
    wait_for_replies(replies, true);
}

void host_flush_keys() {
    Keyboard& k = keyboard;
    key_decoder_reset(k.decoder, k.erase_character, posix_console.line_mode);
    k.pending_count = 0;
    k.pending_position = 0;
    k.sequence_started = false;
    signals_break_pending(true);
    if (posix_console.keyboard_fd >= 0) tcflush(posix_console.keyboard_fd, TCIFLUSH);
}

void host_pause_discarding_keys(int milliseconds) {
    stream_flush();
    signals_act();
    screen_present();
    timespec deadline = add_ms(now(), milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        int left = ms_until(deadline);
        if (left == 0) break;
        pollfd fd{signals_wake_fd(), POLLIN, 0};
        if (poll_checked(&fd, fd.fd >= 0 ? 1 : 0, left) != 0) {
            signals_act();
            screen_present();
        }
    }
    host_flush_keys();
}

}  // namespace vorline
