// The terminal's questions and answers, and every byte read from the
// keyboard's terminal. Drawing asks (at start the cursor style, behind an
// erase the device attributes, to know the erase is shown); every read, in
// a wait for a key, for an answer or before the terminal is given back,
// takes the answers out by their shape (terminal_answers), however late or
// cut up they come. What is left is typing, kept in runs with the time each
// came, so the key decoder's escape wait counts from when a byte came, not
// from when the keyboard looked at it.
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_questions.h"
#include "platform/posix/posix_signals.h"
#include "platform/terminal/terminal_answers.h"

namespace vorline {

namespace {

// How long a wait for an answer lasts before the program goes on: far
// longer than a terminal takes, short enough for one that never answers.
constexpr int answer_wait_ms = 150;

// How long an answer stays owed after its question. Whatever of its shape
// comes in that time is taken out as it, however cut up; a start that may be
// typing (ESC) is held that long for its rest; and the terminal is given
// back only once the answer is in or that time is over. Longer than a link
// that splits an answer into packets takes (ssh), short for a terminal that
// never answers: an Esc typed on such a terminal in the first second is
// late by the rest of it.
constexpr int answer_owed_ms = 1000;

// Runs that came less than this apart are one for the escape wait.
constexpr long same_run_ns = 1000000;

struct Run {
    size_t end;  // in Input::typed
    timespec arrival;
};

struct Input {
    TerminalAnswers answers;
    timespec answers_until{};      // what is owed, or under way, is given up then
    timespec held_since{};         // when the last byte held came
    bool terminal_answers = true;  // it answered every question so far
    uint8_t typed[1024];           // typing not yet taken by the keyboard: [start, end)
    size_t start = 0;
    size_t end = 0;
    Run runs[32];
    size_t run_count = 0;
};

Input input;

size_t room_for_read() {
    size_t free = sizeof input.typed - (input.end - input.start);
    return free > answer_hold_limit ? free - answer_hold_limit : 0;
}

long long ns_between(timespec a, timespec b) {
    return (static_cast<long long>(b.tv_sec) - a.tv_sec) * 1000000000LL + (b.tv_nsec - a.tv_nsec);
}

void append(const uint8_t* bytes, size_t count, timespec arrival) {
    if (count == 0) return;
    Input& in = input;
    if (sizeof in.typed - in.end < count) {
        // The runs move to the front with their bytes.
        std::memmove(in.typed, in.typed + in.start, in.end - in.start);
        for (size_t i = 0; i < in.run_count; ++i) in.runs[i].end -= in.start;
        in.end -= in.start;
        in.start = 0;
    }
    std::memcpy(in.typed + in.end, bytes, count);
    in.end += count;
    bool joins =
        in.run_count > 0 && (in.run_count == std::size(in.runs) ||
                             ns_between(in.runs[in.run_count - 1].arrival, arrival) < same_run_ns);
    if (joins) {
        in.runs[in.run_count - 1].end = in.end;
    } else {
        in.runs[in.run_count++] = {in.end, arrival};
    }
}

// A held start of an answer, or the answer owed, whose time is up: what was
// held is typing.
void give_up_when_due(timespec now) {
    Input& in = input;
    bool waiting = answers_owed(in.answers) || answers_under_way(in.answers);
    if (!waiting || clock_before(now, in.answers_until)) return;
    uint8_t held[answer_hold_limit];
    size_t count = answers_give_up(in.answers, held);
    append(held, count, in.held_since);
}

void take_in(const uint8_t* bytes, size_t count, timespec arrival) {
    Input& in = input;
    give_up_when_due(arrival);
    uint8_t typing[256 + answer_hold_limit];
    size_t held_before = 0;
    size_t typed = answers_take(in.answers, bytes, count, typing, held_before);
    append(typing, held_before, in.held_since);
    append(typing + held_before, typed - held_before, arrival);
    if (answers_holding(in.answers)) in.held_since = arrival;
    // An answer nobody asked for (a second one) has as long for its rest
    // after each of its bytes.
    if (!answers_owed(in.answers) && answers_under_way(in.answers)) {
        in.answers_until = clock_add_ms(arrival, answer_owed_ms);
    }
}

// Reads at most `most` bytes; false when the terminal has gone away.
bool read_some(size_t most) {
    size_t room = room_for_read();
    uint8_t bytes[256];
    size_t wanted = std::min({room, most, sizeof bytes});
    if (wanted == 0) return true;
    ssize_t n = read(posix_console.keyboard_fd, bytes, wanted);
    if (n > 0) {
        take_in(bytes, static_cast<size_t>(n), clock_now());
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // end of file, EIO after a hang-up, or worse
}

void asked(bool cursor_style) {
    answers_asked(input.answers, cursor_style);
    input.answers_until = clock_add_ms(clock_now(), answer_owed_ms);
}

// Waits a moment for the answer to what was just asked, up to its device
// attributes; what else comes meanwhile is kept as typing, and an answer
// that comes after the wait is still taken out, when it comes. A signal
// ends the wait when stop_at_signal; its flags stay for the next
// signals_act.
void wait_for_answer(bool stop_at_signal) {
    Input& in = input;
    timespec deadline = clock_add_ms(clock_now(), answer_wait_ms);
    bool ran_out = false;
    while (in.answers.attributes_owed > 0 && room_for_read() > 0) {
        int left = clock_ms_until(deadline);
        ran_out = left == 0;
        if (ran_out) break;
        Readiness ready = questions_wait_input(left);
        if (ready == Readiness::gone) break;  // the first read of a key finds it
        if (ready == Readiness::woken) {
            if (stop_at_signal) break;
            signals_act();
        }
        if (ready == Readiness::input && !read_some(sizeof in.typed)) break;
    }
    // A terminal that let the wait run out is not asked again.
    if (ran_out) in.terminal_answers = false;
}

}  // namespace

bool questions_may_ask() {
    return input.terminal_answers && posix_console.raw && posix_console.keyboard_fd >= 0;
}

int questions_ask_cursor_style(int fd) {
    const std::string_view question = cursor_style_question;
    size_t written = 0;
    int error = 0;
    if (io_write_fully(fd, question.data(), question.size(), written, error) !=
        WriteOutcome::written) {
        return -1;
    }
    asked(true);
    wait_for_answer(false);
    return input.answers.cursor_style;
}

void questions_attributes_sent() {
    asked(false);
}

void questions_wait_for_answer() {
    wait_for_answer(true);
}

void questions_settle() {
    const PosixConsole& t = posix_console;
    if (t.keyboard_fd < 0 || t.hung_up || !t.raw) return;
    Input& in = input;
    for (;;) {
        give_up_when_due(clock_now());
        if (!answers_owed(in.answers) && !answers_under_way(in.answers)) return;
        // A further ending signal: out at once. Typing that fills the
        // buffer leaves the answer where it is.
        if (signals_ending() || room_for_read() == 0) return;
        pollfd fds[2] = {{t.keyboard_fd, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
        int n = io_poll(fds, 2, clock_ms_until(in.answers_until));
        if (n == -2) return;
        if (n <= 0) continue;
        // Another signal: its flag waits for signals_act.
        if ((fds[1].revents & POLLIN) != 0) signals_drain_wake();
        if ((fds[0].revents & POLLIN) != 0) {
            // A byte at a time: what is typed after the answer stays for
            // the shell.
            if (!read_some(1)) return;
        } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return;
        }
    }
}

Readiness questions_wait_input(int timeout_ms) {
    if (answers_holding(input.answers)) {
        int left = clock_ms_until(input.answers_until);
        if (timeout_ms < 0 || left < timeout_ms) timeout_ms = left;
    }
    pollfd fds[2] = {{posix_console.keyboard_fd, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
    int n = io_poll(fds, 2, timeout_ms);
    give_up_when_due(clock_now());
    if (n == 0) return Readiness::timeout;
    if (n < 0) return Readiness::woken;
    if (fds[0].revents & POLLIN) return Readiness::input;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Readiness::gone;
    return Readiness::woken;
}

Readiness questions_poll_input() {
    pollfd fd{posix_console.keyboard_fd, POLLIN, 0};
    if (io_poll(&fd, 1, 0) <= 0) return Readiness::timeout;
    if ((fd.revents & POLLIN) != 0) return Readiness::input;
    return Readiness::gone;
}

bool questions_read_input() {
    return read_some(sizeof input.typed);
}

bool questions_typed_front(const uint8_t*& bytes, size_t& count, timespec& arrival) {
    const Input& in = input;
    if (in.run_count == 0) return false;
    bytes = in.typed + in.start;
    count = in.runs[0].end - in.start;
    arrival = in.runs[0].arrival;
    return true;
}

void questions_typed_take(size_t count) {
    Input& in = input;
    in.start += count;
    while (in.run_count > 0 && in.runs[0].end <= in.start) {
        std::memmove(in.runs, in.runs + 1, (in.run_count - 1) * sizeof in.runs[0]);
        --in.run_count;
    }
    if (in.run_count == 0) in.start = in.end = 0;
}

void questions_typed_clear() {
    input.start = input.end = input.run_count = 0;
    answers_forget_partial(input.answers);
}

}  // namespace vorline
