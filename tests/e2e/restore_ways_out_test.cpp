// Every way out of the program leaves the terminal as it was found: the line
// discipline field by field, the cursor, and the emulator's modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "pty_terminal.h"
#include "system_calls.h"

namespace vorline::e2e {
namespace {

using namespace std::chrono_literals;

const std::string first_prompt{wis_prompt};
const std::string answer_prompt = "Input q to exit or a to start again: ";
const std::string pause_text = "Hit any key to return to system";

// The kernel's settings for a new pty.
termios fresh_pty_termios() {
    int master = -1;
    int slave = -1;
    termios t{};
    if (support::open_pty(master, slave, nullptr, nullptr) == 0) {
        tcgetattr(slave, &t);
        close(master);
        close(slave);
    }
    return t;
}

// A terminal someone already changed: no echo, byte-at-a-time reads with odd
// counts, no CR mapping, another erase and interrupt character.
termios altered_termios() {
    termios t = fresh_pty_termios();
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ECHOCTL);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    t.c_iflag |= IUTF8;
    t.c_cc[VMIN] = 3;
    t.c_cc[VTIME] = 7;
    t.c_cc[VERASE] = 0x08;
    t.c_cc[VINTR] = 0x18;
    return t;
}

enum class Launch {
    plain,           // the program itself, on the pty
    stdin_empty,     // standard input from an empty file, output on the pty
    stdout_file,     // standard output to a file, keys from the pty
    hangup_ignored,  // SIGHUP ignored from the start, as nohup leaves it
    usr1_ignored,    // SIGUSR1 ignored from the start
    // Standard output to a file that may grow by 512 bytes, as ulimit -f 1 allows.
    file_size_limited,
    // The pty's own child leads an orphaned process group, where the kernel
    // drops SIGTSTP; a job-control shell's child can really stop.
    job_shell,
    stopping_job_shell,  // the same, and the shell stops itself when the program does
};

struct ProgramRun {
    PtyTerminal t;
    pid_t program = -1;
    ScratchFile scratch;  // the redirected handle's file
};

bool file_holds(const ProgramRun& r, const std::string& text) {
    return read_whole_file(r.scratch.path).find(text) != std::string::npos;
}

// The break's pause throws away keys typed during it; a key is offered until
// one is taken. Written directly: the child may end between two offers.
bool offer_keys_until_exit(PtyTerminal& t) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!pty_running(t)) return true;
        t.keys_sent.push_back("\"k\"");
        (void)!write(t.master, "k", 1);
        if (pty_wait_exit(t, 300)) return true;
    }
    return false;
}

// The terminal goes away: every master descriptor closed.
void hang_up(PtyTerminal& t) {
    t.keys_sent.push_back("<master closed>");
    pty_pump(t, 0);
    close(t.master);
    t.master = -1;
    t.master_closed = true;
}

bool wait_gone(PtyTerminal& t) {
    pollfd fd{t.exit_descriptor, POLLIN, 0};
    if (t.exit_descriptor >= 0) poll(&fd, 1, default_timeout_ms);
    return pty_wait_exit(t, 1000);
}

void send_signal(ProgramRun& r, int sig) {
    r.t.keys_sent.push_back("<" + support::signal_name(sig) + ">");
    kill(r.program, sig);
}

void through_the_answer(ProgramRun& r) {
    pty_type(r.t, "25\r0\r");
    PTY_ASSERT(r.t, pty_wait_text(r.t, answer_prompt));
    pty_type(r.t, "q\r");
}

void break_and_key(ProgramRun& r) {
    PTY_ASSERT(r.t, pty_wait_text(r.t, "*Break*"));
    PTY_ASSERT(r.t, pty_wait_text(r.t, pause_text));
    PTY_ASSERT(r.t, offer_keys_until_exit(r.t));
}

void stop_and_continue(ProgramRun& r) {
    pty_type(r.t, "12");
    PTY_ASSERT(r.t, pty_wait_text(r.t, first_prompt + "12"));
    kill(r.program, SIGTSTP);
    PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal&) {
                   return support::process_state(r.program) == 'T';
               }));
    // What it wrote before stopping may still wait in the pty.
    pty_pump(r.t, 0);
    termios stopped{};
    ASSERT_TRUE(pty_termios_now(r.t, stopped));
    EXPECT_EQ(termios_diff(r.t.termios_before, stopped), "") << "while stopped";
    std::string shown = pty_dump(r.t);
    EXPECT_EQ(pty_left_differently(r.t), "") << "while stopped" << shown;
    // The job shell reads a line, then puts the program in the foreground
    // again; the probe's marks must not survive the repaint.
    pty_type(r.t, "\n");
    PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal& t) {
                   return pty_row(t, 1) == first_prompt + "12" && pty_find(t, "Z").row == 0 &&
                          pty_find(t, "~").row == 0 && pty_row(t, 3).empty();
               }));
    pty_type(r.t, "3\r");
    PTY_ASSERT(r.t, pty_wait_row(r.t, 1, first_prompt + "123"));
    PTY_ASSERT(r.t, pty_wait_text(r.t, "Input your int: "));
    pty_type(r.t, "0\r");
    PTY_ASSERT(r.t, pty_wait_text(r.t, answer_prompt));
    pty_type(r.t, "q\r");
}

// As a shell's kill of a stopped job: SIGTERM, then SIGCONT, while the shell
// holds the terminal. The program must end, not try to take it back.
void killed_while_stopped(ProgramRun& r) {
    send_signal(r, SIGTSTP);
    // The job shell stops itself once the program has stopped, so it cannot
    // reap the program before its status is read.
    PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal& t) {
                   return support::process_state(r.program) == 'T' &&
                          support::process_state(t.pid) == 'T';
               }));
    pty_pump(r.t, 0);  // what it wrote before stopping
    size_t given_back_at = r.t.output.size();
    send_signal(r, SIGTERM);
    send_signal(r, SIGCONT);
    int status = -1;
    PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal&) {
                   status = support::zombie_wait_status(r.program);
                   return status != -1;
               }));
    PTY_EXPECT(r.t, WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // Nothing drawn over what the shell shows.
    PTY_EXPECT_EQ(r.t, escape_bytes(r.t.output.substr(given_back_at)), "");
    kill(r.t.pid, SIGCONT);
}

// The terminal goes away while the program is stopped: the kernel's SIGHUP
// and SIGCONT must end it, not leave it behind.
void gone_while_stopped(ProgramRun& r) {
    send_signal(r, SIGTSTP);
    PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal& t) {
                   return support::process_state(r.program) == 'T' &&
                          support::process_state(t.pid) == 'T';
               }));
    hang_up(r.t);
    PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal&) {
                   char state = support::process_state(r.program);
                   return state == 'Z' || state == '?';
               }));
}

// Passes until the file size limit ends the program: its output goes out
// before every wait for a key.
void passes_past_the_file_size_limit(ProgramRun& r) {
    for (int pass = 0; pass < 20; ++pass) {
        if (!pty_running(r.t)) return;
        pty_type(r.t, "25\r0\ra\r");
        if (pty_wait_exit(r.t, 300)) return;
    }
}

struct WayOut {
    std::string name;
    Launch launch;
    std::function<void(ProgramRun&)> act;
    std::optional<int> exit_code;  // expected normal exit
    int signal = 0;                // or death by this signal
    bool hangup = false;           // the terminal is gone afterwards
};

// Every other signal whose default action ends the process, sent while the
// program waits at its first prompt: it ends by that signal.
std::vector<WayOut> ending_signals() {
    std::vector<int> signals = {SIGPIPE,   SIGUSR1,  SIGUSR2,      SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU,   SIGXFSZ,  SIGPWR,       SIGSYS,  SIGTRAP,   SIGPOLL,
                                SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    std::vector<WayOut> ways;
    for (int sig : signals) {
        ways.push_back({"SIG" + support::signal_name(sig) + " (" + std::to_string(sig) + ")",
                        Launch::plain, [sig](ProgramRun& r) { send_signal(r, sig); }, std::nullopt,
                        sig});
    }
    return ways;
}

const std::vector<WayOut>& ways_out() {
    static const std::vector<WayOut> table = [] {
        std::vector<WayOut> ways = {
            {"answer q", Launch::plain, through_the_answer, 0},
            {"Ctrl-C, pause, one key", Launch::plain,
             [](ProgramRun& r) {
                 pty_type(r.t, "7");
                 pty_ctrl(r.t, 'c');
                 break_and_key(r);
             },
             0},
            {"SIGINT from outside is a break", Launch::plain,
             [](ProgramRun& r) {
                 send_signal(r, SIGINT);
                 break_and_key(r);
             },
             0},
            {"report, input from an empty file", Launch::stdin_empty,
             [](ProgramRun& r) {
                 PTY_ASSERT(r.t, pty_wait_text(r.t,
                                               "Input past end of file in module VORLINE  at "
                                               "address "));
             },
             0},
            {"Ctrl-C with output to a file: no pause", Launch::stdout_file,
             [](ProgramRun& r) {
                 pty_ctrl(r.t, 'c');
                 PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal&) {
                                return file_holds(r, first_prompt + "*Break*");
                            }));
             },
             0},
            {"SIGTERM in the pause", Launch::plain,
             [](ProgramRun& r) {
                 pty_ctrl(r.t, 'c');
                 PTY_ASSERT(r.t, pty_wait_text(r.t, pause_text));
                 send_signal(r, SIGTERM);
             },
             std::nullopt, SIGTERM},
            {"SIGTERM", Launch::plain, [](ProgramRun& r) { send_signal(r, SIGTERM); }, std::nullopt,
             SIGTERM},
            {"SIGHUP", Launch::plain, [](ProgramRun& r) { send_signal(r, SIGHUP); }, std::nullopt,
             SIGHUP},
            {"SIGQUIT", Launch::plain, [](ProgramRun& r) { send_signal(r, SIGQUIT); }, std::nullopt,
             SIGQUIT},
            {"SIGTSTP, then SIGCONT from the shell's fg", Launch::job_shell, stop_and_continue, 0},
            {"SIGTERM and SIGCONT while stopped", Launch::stopping_job_shell, killed_while_stopped,
             0},
            {"terminal gone at a prompt", Launch::plain, [](ProgramRun& r) { hang_up(r.t); }, 0,
             SIGHUP, true},
            {"terminal gone, SIGHUP ignored", Launch::hangup_ignored,
             [](ProgramRun& r) { hang_up(r.t); }, 0, 0, true},
            {"terminal gone while stopped", Launch::stopping_job_shell, gone_while_stopped, 0,
             SIGHUP, true},
            {"terminal gone in the pause", Launch::plain,
             [](ProgramRun& r) {
                 pty_ctrl(r.t, 'c');
                 PTY_ASSERT(r.t, pty_wait_text(r.t, pause_text));
                 hang_up(r.t);
             },
             0, SIGHUP, true},
            {"SIGUSR1 ignored by the caller stays ignored", Launch::usr1_ignored,
             [](ProgramRun& r) {
                 send_signal(r, SIGUSR1);
                 through_the_answer(r);
             },
             0},
            {"SIGXFSZ from a write past the file size limit", Launch::file_size_limited,
             passes_past_the_file_size_limit, std::nullopt, SIGXFSZ},
        };
        for (WayOut& way : ending_signals()) ways.push_back(std::move(way));
        return ways;
    }();
    return table;
}

bool start(ProgramRun& r, Launch launch, const std::optional<termios>& initial) {
    PtyOptions options;
    options.initial_termios = initial;
    // No core file from SIGQUIT; exec keeps the program the pty's child.
    std::string prefix = "ulimit -c 0; ";
    switch (launch) {
        case Launch::plain:
            options.argv = {"/bin/sh", "-c", prefix + "exec \"$0\"", VORLINE_BINARY};
            break;
        case Launch::stdin_empty:
            if (!scratch_file_create(r.scratch)) return false;
            options.stdin_fd = r.scratch.fd;
            options.argv = {VORLINE_BINARY};
            break;
        case Launch::stdout_file:
            if (!scratch_file_create(r.scratch)) return false;
            options.stdout_fd = r.scratch.fd;
            options.argv = {VORLINE_BINARY};
            break;
        case Launch::hangup_ignored:
            options.argv = {"/bin/sh", "-c", prefix + "trap '' HUP; exec \"$0\"", VORLINE_BINARY};
            break;
        case Launch::usr1_ignored:
            options.argv = {"/bin/sh", "-c", prefix + "trap '' USR1; exec \"$0\"", VORLINE_BINARY};
            break;
        case Launch::file_size_limited:
            if (!scratch_file_create(r.scratch)) return false;
            options.argv = {"/bin/sh", "-c", prefix + "ulimit -f 1; exec \"$0\" >\"$1\"",
                            VORLINE_BINARY, r.scratch.path};
            break;
        case Launch::job_shell:
            options.argv = {"/bin/sh", "-c", "set -m; \"$0\"; read x; fg", VORLINE_BINARY};
            break;
        case Launch::stopping_job_shell:
            options.argv = {"/bin/sh", "-c", "set -m; \"$0\"; kill -STOP $$", VORLINE_BINARY};
            break;
    }
    if (!pty_start(r.t, options)) return false;
    r.program = r.t.pid;
    return true;
}

// Every way out, from a pty in the given state.
void each_way_out(const char* state, const std::optional<termios>& settings) {
    for (const auto& way : ways_out()) {
        SCOPED_TRACE(std::string(way.name) + ", " + state);
        ProgramRun r;
        ASSERT_TRUE(start(r, way.launch, settings)) << r.t.error;
        if (settings) {
            EXPECT_EQ(termios_diff(*settings, r.t.termios_before), "");
        }
        if (way.launch == Launch::job_shell || way.launch == Launch::stopping_job_shell) {
            PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal& t) {
                           r.program = support::only_child_of(t.pid);
                           return r.program > 0;
                       }));
        }
        PTY_ASSERT(r.t, pty_wait_until(r.t, [&](PtyTerminal& t) {
                       switch (way.launch) {
                           case Launch::stdin_empty:
                               return pty_find(t, "Input past end of file").row != 0;
                           case Launch::stdout_file:
                           case Launch::file_size_limited:
                               return file_holds(r, first_prompt);
                           default:
                               return pty_find(t, first_prompt).row != 0;
                       }
                   }));
        auto cpu_before = pty_cpu_time(r.t);
        way.act(r);
        if (::testing::Test::HasFatalFailure()) return;

        if (way.hangup) {
            PTY_ASSERT(r.t, wait_gone(r.t));
            bool expected = (r.t.exit_status->exited && r.t.exit_status->code == 0) ||
                            (!r.t.exit_status->exited && r.t.exit_status->signal == way.signal &&
                             way.signal != 0);
            PTY_EXPECT(r.t, expected);
            // No spinning on a terminal that is gone.
            EXPECT_LT(pty_cpu_time(r.t) - cpu_before, 2s) << pty_dump(r.t);
            continue;
        }
        PTY_ASSERT(r.t, pty_wait_exit(r.t));
        PTY_ASSERT(r.t, pty_settle(r.t));
        if (way.exit_code) {
            PTY_EXPECT(r.t, r.t.exit_status->exited);
            PTY_EXPECT_EQ(r.t, r.t.exit_status->code, *way.exit_code);
        } else {
            PTY_EXPECT(r.t, !r.t.exit_status->exited);
            PTY_EXPECT_EQ(r.t, r.t.exit_status->signal, way.signal);
        }
        if (way.launch == Launch::stdin_empty) {
            PTY_EXPECT_EQ(r.t, pty_find(r.t, pause_text).row, 0);
        }
        if (way.launch == Launch::stdout_file) {
            EXPECT_FALSE(file_holds(r, pause_text));
            PTY_EXPECT_EQ(r.t, pty_find(r.t, pause_text).row, 0);
        }
        if (!way.exit_code && way.launch == Launch::plain) {
            // The shell's word on the signal goes on a line of its own.
            CursorPos cursor = pty_cursor(r.t);
            PTY_EXPECT(r.t, cursor.column == 1 && pty_row(r.t, cursor.row).empty() &&
                                cursor.row > pty_find(r.t, first_prompt).row);
        }
        ASSERT_TRUE(r.t.termios_after_valid);
        EXPECT_EQ(termios_diff(r.t.termios_before, r.t.termios_after), "");
        std::string shown = pty_dump(r.t);
        EXPECT_EQ(pty_left_differently(r.t), "") << shown;
    }
}

TEST(WaysOut, FromACookedPty) {
    each_way_out("cooked pty", std::nullopt);
}

TEST(WaysOut, FromAnAlteredPty) {
    each_way_out("altered pty", altered_termios());
}

}  // namespace
}  // namespace vorline::e2e
