// Linux (glibc) versions of the calls beyond POSIX: openpty and forkpty
// from <pty.h>, login_tty, pipe2, close_range, pidfd_open, /proc,
// sigabbrev_np.
#include "system_calls.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace vorline::support {
namespace {

// The fields of /proc/<pid>/stat after the command name, from the state on.
std::vector<std::string> process_stat(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name sits in parentheses and may itself hold spaces or ')', so the search runs
    // from the end: "12 (a) b) S 1" yields "S", "1".
    auto close_paren = line.rfind(')');
    std::vector<std::string> fields;
    // A process that is gone leaves the line empty, and callers see that as an empty vector.
    if (close_paren == std::string::npos) return fields;
    std::istringstream rest(line.substr(close_paren + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

}  // namespace

int open_pty(int& master, int& slave, const termios* settings, const winsize* size) {
    return openpty(&master, &slave, nullptr, settings, size);
}

pid_t fork_pty(int& master, const winsize* size) {
    return forkpty(&master, nullptr, nullptr, size);
}

int make_controlling_terminal(int slave) {
    // login_tty also closes slave once it is copied to 0, 1 and 2, unless it is one of those.
    return login_tty(slave);
}

int pipe_cloexec(int fds[2]) {
    // Setting the flag within the call leaves no gap in which a fork and exec elsewhere could
    // inherit the ends.
    return pipe2(fds, O_CLOEXEC);
}

void close_descriptors_except(int keep) {
    // With keep 7 this closes 3 to 6 and the next call 8 upwards. With keep 3 the first range
    // would be 3 to 2, which close_range rejects, so it is skipped.
    if (keep > 3) close_range(3, static_cast<unsigned>(keep) - 1, 0);
    close_range(static_cast<unsigned>(keep) + 1, ~0u, 0);
}

int process_exit_descriptor(pid_t pid) {
    // The descriptor only signals the end; the child must still be reaped with waitpid.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

char process_state(pid_t pid) {
    auto fields = process_stat(pid);
    return fields.empty() ? '?' : fields[0][0];
}

// The stat file's 52nd field.
int zombie_wait_status(pid_t pid) {
    auto fields = process_stat(pid);
    // The vector starts at the stat file's field 3, so field 52 has index 52 - 3 = 49.
    return fields.size() > 49 && fields[0] == "Z" ? std::stoi(fields[49]) : -1;
}

pid_t only_child_of(pid_t pid) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    pid_t child = -1;
    // An empty or unopened file fails before any number is parsed, which leaves child at -1.
    children >> child;
    return child;
}

std::string signal_name(int signal) {
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? name : std::to_string(signal);
}

long max_rss_kilobytes(const rusage& usage) {
    return usage.ru_maxrss;
}

namespace {

// Each "Name: number ..." line of /proc/PID/status; false without the file.
template <class Use>
bool each_status_number(pid_t pid, Use use) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status) return false;
    std::string line;
    while (std::getline(status, line)) {
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // atol stops at the first non-digit, so "VmHWM: 1234 kB" gives 1234. The name points
            // into line and is valid only during the call.
            use(std::string_view(line).substr(0, colon), std::atol(line.c_str() + colon + 1));
        }
    }
    return true;
}

}  // namespace

bool process_memory(pid_t pid, long& peak_kb, long& anonymous_kb) {
    return each_status_number(pid, [&](std::string_view name, long value) {
        if (name == "VmHWM") peak_kb = value;
        if (name == "RssAnon") anonymous_kb = value;
    });
}

bool process_cpu_use(pid_t pid, double& nanoseconds, long& switches) {
    std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
    if (!(sched >> nanoseconds)) return false;
    // Both kinds of switch are added up below, so the caller's old value must go first: 12
    // voluntary and 3 nonvoluntary give 15.
    switches = 0;
    each_status_number(pid, [&](std::string_view name, long value) {
        if (name == "voluntary_ctxt_switches" || name == "nonvoluntary_ctxt_switches") {
            switches += value;
        }
    });
    return true;
}

}  // namespace vorline::support
