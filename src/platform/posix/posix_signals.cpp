// Signals: the handlers only note what came (or, for a crash, put the
// terminal back with async-signal-safe calls); the program acts at its waits.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/posix_draw.h"
#include "platform/posix/posix_host.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_questions.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_stream.h"

namespace vorline {

namespace {

volatile sig_atomic_t end_signal = 0;       // the first of the ending signals
volatile sig_atomic_t end_requests = 0;     // how many came
volatile sig_atomic_t stop_requested = 0;   // SIGTSTP
volatile sig_atomic_t continued = 0;        // SIGCONT
volatile sig_atomic_t resized = 0;          // SIGWINCH
volatile sig_atomic_t break_requested = 0;  // SIGINT
volatile sig_atomic_t restore_slot = 0;
// A handler has written to the wake pipe: only then is there anything to
// drain, so a key costs no extra read.
volatile sig_atomic_t woken = 0;

// The terminal's restore bytes, in two slots: the handler reads the one not
// being written.
char restore_bytes[2][128];
volatile sig_atomic_t restore_length[2] = {0, 0};

int wake_pipe[2] = {-1, -1};
bool ending = false;
sig_atomic_t end_requests_at_ending = 0;

alignas(16) char crash_stack[64 * 1024];

// Every signal whose default action ends the process, but the crashes
// below and SIGINT (a break): the program gives the terminal back at its
// next wait or write, then ends by the signal. The real-time signals too.
constexpr int end_signals[] = {
    SIGTERM,   SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The program's own faults, and what a debugger or a filter of system calls
// raises at an instruction: the handler gives the terminal back itself.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int trap_signals[] = {SIGSYS, SIGTRAP};

void wake() {
    int saved = errno;
    woken = 1;
    if (wake_pipe[1] >= 0) {
        char byte = 0;
        (void)!write(wake_pipe[1], &byte, 1);
    }
    errno = saved;
}

void note_signal(int sig) {
    switch (sig) {
        case SIGTSTP:
            stop_requested = 1;
            break;
        case SIGCONT:
            continued = 1;
            break;
        case SIGWINCH:
            resized = 1;
            break;
        case SIGINT:
            break_requested = 1;
            break;
        default:
            if (end_signal == 0) end_signal = sig;
            end_requests = end_requests + 1;
            break;
    }
    wake();
}

void restore_terminal_async() {
    const PosixConsole& t = posix_console;
    if (t.modes_saved && t.raw) tcsetattr(t.keyboard_fd, TCSANOW, &t.found);
    int slot = restore_slot;
    if (t.screen_fd >= 0 && restore_length[slot] > 0) {
        (void)!write(t.screen_fd, restore_bytes[slot], static_cast<size_t>(restore_length[slot]));
    }
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;  // no SA_RESTART: a wait returns with EINTR
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void crash(int sig) {
    // A stuck terminal or pipe must not keep a crashed process alive.
    install(SIGALRM, SIG_DFL, 0);
    alarm(2);
    restore_terminal_async();
    stream_write_out_async();
    stdin_return_unread();
    signal(sig, SIG_DFL);
    raise(sig);
}

bool ignored_at_start(int sig) {
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void drain_wake_pipe() {
    char bytes[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

[[noreturn]] void raise_default(int sig) {
    install(sig, SIG_DFL, 0);
    unblock(sig);
    raise(sig);
    _exit(128 + sig);
}

[[noreturn]] void end_by_signal(int sig) {
    signals_begin_ending();
    draw_end_on_fresh_line();
    host_give_back_all();
    host_exit_report_failures();
    raise_default(sig);
}

void stop() {
    stream_flush();
    draw_give_back();
    questions_settle();
    console_leave_raw();
    install(SIGTSTP, SIG_DFL, 0);
    unblock(SIGTSTP);
    raise(SIGTSTP);
    // Here after SIGCONT.
    install(SIGTSTP, note_signal, 0);
    continued = 1;
}

}  // namespace

void signals_install() {
    // Without the pipe a signal that comes just before a wait would be seen
    // only at the next key: the program does not run so.
    if (pipe(wake_pipe) != 0) host_exit_on_failure("the signals' pipe", errno);
    for (int& fd : wake_pipe) {
        fd = io_above_standard(fd);
        if (fd < 0) host_exit_on_failure("the signals' pipe", errno);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // A signal the caller chose to ignore (nohup, a background job) stays
    // so: an ignored SIGPIPE leaves the broken pipe to the write's EPIPE.
    auto note_unless_ignored = [](int sig) {
        if (!ignored_at_start(sig)) install(sig, note_signal, 0);
    };
    for (int sig : end_signals) note_unless_ignored(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) note_unless_ignored(sig);
    if (!ignored_at_start(SIGINT)) install(SIGINT, note_signal, 0);
    if (!ignored_at_start(SIGTSTP)) install(SIGTSTP, note_signal, 0);
    install(SIGCONT, note_signal, 0);
    install(SIGWINCH, note_signal, 0);

    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    bool alternate = sigaltstack(&stack, nullptr) == 0;
    int crash_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | (alternate ? SA_ONSTACK : 0));
    for (int sig : crash_signals) install(sig, crash, crash_flags);
    for (int sig : trap_signals) {
        if (!ignored_at_start(sig)) install(sig, crash, crash_flags);
    }
}

int signals_wake_fd() {
    return wake_pipe[0];
}

void signals_drain_wake() {
    drain_wake_pipe();
}

void signals_act() {
    // A handler runs to its end before the program goes on, so the flag is
    // never seen clear while its byte is still to come.
    if (woken != 0) {
        woken = 0;
        drain_wake_pipe();
    }
    if (ending) return;
    if (end_signal != 0) end_by_signal(end_signal);
    if (stop_requested != 0) {
        stop_requested = 0;
        stop();
    }
    // Ended while stopped (a shell's kill sends SIGCONT with it): taking the
    // terminal back from the background would only stop us again.
    if (end_signal != 0) end_by_signal(end_signal);
    if (continued != 0) {
        continued = 0;
        console_enter_raw();
        draw_take_again();
    }
    if (resized != 0) {
        resized = 0;
        draw_note_resize();
    }
}

bool signals_break_pending(bool take) {
    if (break_requested == 0) return false;
    if (take) break_requested = 0;
    return true;
}

void signals_begin_ending() {
    ending = true;
    end_requests_at_ending = end_requests;
}

bool signals_ending_begun() {
    return ending;
}

void signals_end_if_noted() {
    if (end_signal != 0) raise_default(end_signal);
}

bool signals_ending() {
    if (!ending) return end_signal != 0;
    return end_requests != end_requests_at_ending;
}

void signals_set_restore_bytes(const char* bytes, size_t count) {
    if (count > sizeof restore_bytes[0]) count = 0;
    int slot = 1 - restore_slot;
    if (count > 0) std::memcpy(restore_bytes[slot], bytes, count);
    restore_length[slot] = static_cast<sig_atomic_t>(count);
    restore_slot = slot;
}

}  // namespace vorline
