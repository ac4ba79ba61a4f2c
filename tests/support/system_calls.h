// What the tests and benchmarks need beyond POSIX, in one place: a port to
// another system gives these functions there (system_calls_linux.cpp has
// them for Linux) and changes nothing else. The program itself uses none.
#pragma once

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <string>

namespace vorline::support {

// A new pseudo-terminal pair with these settings and this size (either may
// be null); 0, or -1 with errno.
int open_pty(int& master, int& slave, const termios* settings, const winsize* size);

// fork with the child on a new pseudo-terminal of this size, as its
// controlling terminal and standard streams: the child's pid, 0 in the child,
// -1 with errno.
pid_t fork_pty(int& master, const winsize* size);

// In a child after fork: a new session with slave as its controlling terminal
// and standard streams. Async-signal-safe.
int make_controlling_terminal(int slave);

// pipe with both ends closed on exec.
int pipe_cloexec(int fds[2]);

// In a child after fork: closes every descriptor from 3 on except keep.
// Async-signal-safe.
void close_descriptors_except(int keep);

// A descriptor that polls readable once pid has ended, or -1 where the
// system has none (callers then ask again with waitpid).
int process_exit_descriptor(pid_t pid);

// The state letter of a process (R, S, T, Z, ...), '?' when unknown.
char process_state(pid_t pid);

// A zombie's wait status as waitpid would give it, -1 when pid is no zombie
// or it cannot be read without reaping.
int zombie_wait_status(pid_t pid);

// The one child of pid, -1 when it has none.
pid_t only_child_of(pid_t pid);

// The short name of a signal: "TERM" for SIGTERM.
std::string signal_name(int signal);

// ru_maxrss in kilobytes, whatever unit the system counts in.
long max_rss_kilobytes(const rusage& usage);

// The peak and the anonymous resident memory of a (stopped) process, in
// kilobytes; false when they cannot be read.
bool process_memory(pid_t pid, long& peak_kb, long& anonymous_kb);

// The CPU time of a process so far in nanoseconds, and its context switches
// (each one a wake-up); false when they cannot be read.
bool process_cpu_use(pid_t pid, double& nanoseconds, long& switches);

}  // namespace vorline::support
