// Failures of the system calls the program makes, made real where they can
// be (a full file system, a pipe whose reader goes) and injected with strace
// where they cannot: the program reports what it could not do, ends with
// status 1 where data or the terminal's settings were lost, and gives the
// terminal back on every way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

using namespace std::chrono_literals;

const std::string first_prompt{wis_prompt};
const std::string answer_prompt = "Input q to exit or a to start again: ";

// strace that may trace its child; empty when it is missing or ptrace is
// not permitted here.
std::string strace_unavailable() {
    static const std::string why = [] {
        if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0) {
            return std::string("strace is missing or may not trace here");
        }
        return std::string();
    }();
    return why;
}

// The sanitizers' leak check cannot run under ptrace: it is left off for
// the traced program.
std::string untraced_leak_check() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options != nullptr && *options != '\0' ? options + std::string(":") : "";
    return "ASAN_OPTIONS=" + value + "detect_leaks=0";
}

std::vector<std::string> traced(std::vector<std::string> strace_arguments,
                                const std::vector<std::string>& argv) {
    std::vector<std::string> command = {"strace", "-qq", "-E", untraced_leak_check()};
    command.insert(command.end(), strace_arguments.begin(), strace_arguments.end());
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

std::vector<std::string> injected(const std::string& rule, const std::vector<std::string>& argv) {
    return traced({"-f", "-o", "/dev/null", "-e", "inject=" + rule}, argv);
}

// The same for a shell command: strace with the rule, then the program.
std::string injected_in_shell(const std::string& rule) {
    return "strace -f -qq -E " + untraced_leak_check() + " -o /dev/null -e inject=" + rule +
           " \"$0\"";
}

struct ShellRun {
    int status = -1;
    std::string err;
};

// A shell command with the program as $0 and a scratch directory as $1; its
// standard error is kept.
ShellRun shell(const std::string& script, const std::string& directory) {
    ShellRun run;
    std::string err_path = directory + "/stderr";
    std::string command = "cd '" + directory + "' && /bin/sh -c '" + script + "' '" +
                          VORLINE_BINARY + "' '" + directory + "' 2>'" + err_path + "'";
    run.status = std::system(command.c_str());
    run.err = read_whole_file(err_path);
    return run;
}

std::string describe(const ShellRun& run) {
    std::string text = WIFEXITED(run.status)     ? "exit " + std::to_string(WEXITSTATUS(run.status))
                       : WIFSIGNALED(run.status) ? "signal " + std::to_string(WTERMSIG(run.status))
                                                 : "status " + std::to_string(run.status);
    return text + ", stderr \"" + escape_bytes(run.err) + "\"";
}

struct ScratchDirectory {
    std::string path;
    bool mounted = false;
    ScratchDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vorline-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr) path = name.data();
    }
    ~ScratchDirectory() {
        if (mounted) umount(path.c_str());
        if (!path.empty()) (void)!std::system(("rm -rf '" + path + "'").c_str());
    }
};

// Many passes: output of many blocks, the dialogue's own (as a plain file
// gets it) for comparison.
void write_passes(const std::string& directory) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += "25\r\n0\r\na\r\n";
    input += "25\r\n0\r\nq\r\n";
    int fd = open((directory + "/in").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    ShellRun whole = shell("\"$0\" <in >whole", directory);
    ASSERT_EQ(whole.status, 0) << describe(whole);
}

// What reached the file is the dialogue's start, with no hole and nothing
// written after the failed write.
void expect_prefix(const std::string& directory, const std::string& file, size_t size) {
    std::string whole = read_whole_file(directory + "/whole");
    std::string got = read_whole_file(directory + "/" + file);
    EXPECT_EQ(got.size(), size);
    EXPECT_TRUE(whole.compare(0, got.size(), got) == 0) << "the output differs from the dialogue's";
}

TEST(InjectedFaults, AFullFileSystemEndsTheProgramAtTheFirstFailedWrite) {
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    write_passes(scratch.path);
    if (::testing::Test::HasFatalFailure()) return;
    std::string disk = scratch.path + "/disk";
    mkdir(disk.c_str(), 0700);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
    }
    scratch.mounted = true;
    ShellRun run = shell("\"$0\" <in >disk/out", scratch.path);
    // As much as the file system took, the dialogue's start.
    std::string out = read_whole_file(disk + "/out");
    scratch.mounted = umount(disk.c_str()) != 0;
    std::string whole = read_whole_file(scratch.path + "/whole");
    EXPECT_GT(out.size(), 0u);
    EXPECT_LE(out.size(), 64u * 1024);
    EXPECT_TRUE(whole.compare(0, out.size(), out) == 0) << "the output differs from the dialogue's";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << describe(run);
    EXPECT_EQ(run.err, "vorline: write error: No space left on device\n");
}

TEST(InjectedFaults, AWriteThatFailsLeavesNoHoleAndNothingAfterIt) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    write_passes(scratch.path);
    if (::testing::Test::HasFatalFailure()) return;
    // The first write is the first prompt; the next is a full block.
    struct Case {
        const char* error;
        int when;
        size_t kept;
        const char* message;
    } cases[] = {
        {"ENOSPC", 2, 16, "No space left on device"},
        {"ENOSPC", 3, 16 + 64 * 1024, "No space left on device"},
        {"EIO", 3, 16 + 64 * 1024, "Input/output error"},
        {"EFBIG", 3, 16 + 64 * 1024, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.error) + " at write " + std::to_string(c.when));
        std::string rule =
            "write:error=" + std::string(c.error) + ":when=" + std::to_string(c.when);
        ShellRun run = shell(injected_in_shell(rule) + " <in >out", scratch.path);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << describe(run);
        EXPECT_EQ(run.err, "vorline: write error: " + std::string(c.message) + "\n");
        expect_prefix(scratch.path, "out", c.kept);
    }
}

// A pipeline's reader that has what it wants ends the program at once.
TEST(InjectedFaults, AReaderThatGoesEndsThePipelineAtOnce) {
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    struct Case {
        const char* name;
        const char* trap;
        const char* status;  // the program's, as the shell gives it
    } cases[] = {
        {"SIGPIPE by default", "", "141"},
        {"SIGPIPE ignored", "trap \"\" PIPE; ", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto started = std::chrono::steady_clock::now();
        ShellRun run =
            shell(std::string(c.trap) +
                      "{ yes \"25\" 2>/dev/null | \"$0\"; echo $? >status; } | head -n 1 >first",
                  scratch.path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_EQ(run.status, 0) << describe(run);
        EXPECT_EQ(read_whole_file(scratch.path + "/first"), "Input your wis: 25\r\n");
        EXPECT_EQ(read_whole_file(scratch.path + "/status"), std::string(c.status) + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(InjectedFaults, SeekingBackOnStandardInputThatFailsIsReported) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    ShellRun run = shell("printf \"25\\r\\n0\\r\\nq\\r\\nrest\\n\" >in; " +
                             injected_in_shell("lseek:error=EIO") + " <in >out",
                         scratch.path);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << describe(run);
    EXPECT_EQ(run.err, "vorline: seeking back on standard input: Input/output error\n");
}

// --- In a pseudo-terminal ------------------------------------------------------------

struct PtyRun {
    PtyTerminal t;
    ScratchFile err;
};

bool start_injected(PtyRun& r, const std::string& rule) {
    if (!scratch_file_create(r.err)) return false;
    PtyOptions options;
    options.argv = injected(rule, {VORLINE_BINARY});
    options.stderr_fd = r.err.fd;
    return pty_start(r.t, options);
}

void dialogue_to_q(PtyTerminal& t) {
    PTY_ASSERT(t, pty_wait_text(t, first_prompt));
    pty_type(t, "25\r");
    PTY_ASSERT(t, pty_wait_text(t, "Input your int: "));
    pty_type(t, "0\r");
    PTY_ASSERT(t, pty_wait_text(t, answer_prompt));
    pty_type(t, "q\r");
    PTY_ASSERT(t, pty_wait_exit(t));
}

void expect_given_back(PtyTerminal& t) {
    ASSERT_TRUE(t.termios_after_valid);
    EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "");
    PTY_EXPECT(t, t.cursor_visible);
    PTY_EXPECT(t, !pty_application_cursor(t));
}

// An update that fails is drawn whole at the next chance; the end still gives
// the terminal back.
TEST(InjectedFaults, AFailedUpdateIsDrawnWholeAtTheNextChance) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    // Write 1 asks the terminal; 2 is the first update, 3 the next.
    for (int when : {2, 3}) {
        SCOPED_TRACE("write " + std::to_string(when) + " fails");
        PtyRun r;
        ASSERT_TRUE(start_injected(r, "write:error=EIO:when=" + std::to_string(when))) << r.t.error;
        pty_type(r.t, "2");
        PTY_ASSERT(r.t, pty_wait_row(r.t, 1, first_prompt + "2"));
        pty_type(r.t, "5\r0\r");
        PTY_ASSERT(r.t, pty_wait_text(r.t, answer_prompt));
        pty_type(r.t, "q\r");
        PTY_ASSERT(r.t, pty_wait_exit(r.t));
        PTY_EXPECT_EQ(r.t, describe_exit(r.t), "exited with code 0");
        expect_given_back(r.t);
    }
}

// A crash the moment the first update has been written (a filter of system
// calls, or a fault) still gives the terminal back: what the handler writes
// is ready before the terminal is taken over.
TEST(InjectedFaults, ACrashJustAfterTheFirstUpdateGivesTheTerminalBack) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    // Write 2 is the first update's erase, 3 the prompt drawn behind it.
    struct Case {
        int when;
        int signal;
    } cases[] = {{2, SIGSYS}, {3, SIGSYS}, {3, SIGSEGV}};
    for (const Case& c : cases) {
        std::string rule =
            "write:signal=" + std::to_string(c.signal) + ":when=" + std::to_string(c.when);
        SCOPED_TRACE(rule);
        PtyRun r;
        ASSERT_TRUE(scratch_file_create(r.err)) << r.t.error;
        PtyOptions options;
        // No core file from the crash.
        options.argv = {"/bin/sh", "-c", "ulimit -c 0; exec \"$@\"", "sh"};
        for (std::string& word : injected(rule, {VORLINE_BINARY})) options.argv.push_back(word);
        options.stderr_fd = r.err.fd;
        ASSERT_TRUE(pty_start(r.t, options)) << r.t.error;
        PTY_ASSERT(r.t, pty_wait_exit(r.t));
        PTY_ASSERT(r.t, pty_settle(r.t));
        PTY_EXPECT_EQ(
            r.t, describe_exit(r.t),
            "killed by signal " + std::to_string(c.signal) + " (" + strsignal(c.signal) + ")");
        ASSERT_TRUE(r.t.termios_after_valid);
        EXPECT_EQ(termios_diff(r.t.termios_before, r.t.termios_after), "");
        std::string shown = pty_dump(r.t);
        EXPECT_EQ(pty_left_differently(r.t), "") << shown;
    }
}

TEST(InjectedFaults, PollFailuresAreWaitedOutOrReported) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    struct Case {
        const char* rule;
        int exit_code;
        std::string err;
    } cases[] = {
        {"poll:error=ENOMEM:when=2..6", 0, ""},
        {"poll:error=EINTR:when=2..6", 0, ""},
        {"poll:error=EAGAIN:when=2..6", 0, ""},
        {"poll:error=EINVAL:when=3", 1, "vorline: poll: Invalid argument\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        PtyRun r;
        ASSERT_TRUE(start_injected(r, c.rule)) << r.t.error;
        if (c.exit_code == 0) {
            dialogue_to_q(r.t);
            if (::testing::Test::HasFatalFailure()) return;
        } else {
            pty_type(r.t, "2");
            PTY_ASSERT(r.t, pty_wait_exit(r.t));
        }
        PTY_EXPECT_EQ(r.t, describe_exit(r.t), "exited with code " + std::to_string(c.exit_code));
        EXPECT_EQ(read_whole_file(r.err.path), c.err);
        expect_given_back(r.t);
    }
}

// A terminal whose settings cannot be read is read as lines: Enter still
// ends an entry.
TEST(InjectedFaults, AKeyboardWhoseSettingsCannotBeReadIsReadAsLines) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    PtyRun r;
    ASSERT_TRUE(start_injected(r, "ioctl:error=EIO:when=1")) << r.t.error;
    dialogue_to_q(r.t);
    if (::testing::Test::HasFatalFailure()) return;
    PTY_EXPECT_EQ(r.t, describe_exit(r.t), "exited with code 0");
    expect_given_back(r.t);
}

// The last tcsetattr, found by a traced run of the same dialogue.
TEST(InjectedFaults, SettingsThatCannotBePutBackAreReported) {
    if (!strace_unavailable().empty()) GTEST_SKIP() << strace_unavailable();
    ScratchFile trace;
    ASSERT_TRUE(scratch_file_create(trace));
    int last_set = 0;
    {
        PtyTerminal t;
        PtyOptions options;
        options.argv = traced({"-o", trace.path, "-e", "trace=ioctl"}, {VORLINE_BINARY});
        ASSERT_TRUE(pty_start(t, options)) << t.error;
        dialogue_to_q(t);
        if (::testing::Test::HasFatalFailure()) return;
        std::string lines = read_whole_file(trace.path);
        int count = 0;
        for (size_t at = 0; at < lines.size();) {
            size_t end = lines.find('\n', at);
            if (end == std::string::npos) end = lines.size();
            std::string line = lines.substr(at, end - at);
            if (line.starts_with("ioctl(")) ++count;
            if (line.find("TCSETS") != std::string::npos) last_set = count;
            at = end + 1;
        }
        ASSERT_GT(last_set, 0) << lines;
    }
    PtyRun r;
    ASSERT_TRUE(start_injected(r, "ioctl:error=EIO:when=" + std::to_string(last_set))) << r.t.error;
    dialogue_to_q(r.t);
    if (::testing::Test::HasFatalFailure()) return;
    PTY_EXPECT_EQ(r.t, describe_exit(r.t), "exited with code 1");
    EXPECT_EQ(read_whole_file(r.err.path),
              "vorline: restoring the terminal settings: Input/output error\n");
}

}  // namespace
}  // namespace vorline::e2e
