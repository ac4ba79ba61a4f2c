// The real program with standard input and output both redirected: pipes,
// files and hostile descriptors, the output compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screens.h"
#include "pty_terminal.h"
#include "system_calls.h"

namespace vorline::e2e {
namespace {

// Starts the program in a child process with chosen descriptors as its standard streams, feeds it
// input and compares what comes back with stored files. The usual way is run: spawn makes the
// pipes and forks, communicate moves input and output in one poll loop and reaps the child, and
// the Result goes to ended_cleanly and describe. The FIFO test calls spawn and communicate itself
// so that it can act between the two. Descriptors passed in a Launch stay open in the test, which
// can therefore look at the file offset afterwards.
constexpr int run_timeout_ms = 20000;

// How a standard handle of the child is set up.
constexpr int use_pipe = -1;
// Both markers are negative, so they can't collide with a real descriptor.
constexpr int closed_handle = -2;

struct Launch {
    std::vector<std::string> argv{VORLINE_BINARY};
    std::vector<std::string> env;  // "NAME=value" added to the cleaned environment
    int stdin_fd = use_pipe;       // a descriptor of the caller's, or one of the above
    int stdout_fd = use_pipe;
};

// An end holds -1 when the stream was not a pipe or has been closed; communicate loops until all
// three are -1.
struct Child {
    pid_t pid = -1;
    int in = -1;  // the caller's ends of the pipes, non-blocking
    int out = -1;
    int err = -1;
};

// A run that could not be started leaves status at 0, which reads like a normal exit with code 0,
// so error has to be looked at before status.
struct Result {
    std::string out;
    std::string err;
    int status = 0;
    rusage usage{};
    bool timed_out = false;
    std::string error;  // why the run could not be made
};

// Nothing of the test's own environment may switch the program's emulation
// message on.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // The comparison ignores case and includes the equals sign: "no87=x" is dropped too, while
        // a variable named NO87X stays. A test that wants the message passes its own NO87 in
        // extra, which is added after this filter.
        if (strncasecmp(*e, "NO87=", 5) != 0) env.emplace_back(*e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(int in, int out, int err, char* const* argv, char* const* envp) {
    auto place = [](int fd, int target) {
        if (fd == closed_handle) {
            close(target);
        } else if (fd != target) {
            dup2(fd, target);
        } else {
            // dup2 onto the same number does nothing and would leave close-on-exec set, so the
            // flag is cleared by hand; otherwise the stream would vanish at execve. A real dup2
            // yields a copy without the flag.
            fcntl(fd, F_SETFD, 0);
        }
    };
    place(in, 0);
    place(out, 1);
    place(err, 2);
    // Ignored signals stay ignored across execve, and spawn ignores SIGPIPE in the test process.
    // Without this reset the program would inherit that and never meet the signal's default
    // action. The blocked mask is inherited as well, hence the empty one below.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv, envp);
    // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
}

bool spawn(Child& child, const Launch& launch, std::string& error) {
    signal(SIGPIPE, SIG_IGN);  // a child that has ended must not end the test
    int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if ((launch.stdin_fd == use_pipe && support::pipe_cloexec(in_pipe) != 0) ||
        (launch.stdout_fd == use_pipe && support::pipe_cloexec(out_pipe) != 0) ||
        support::pipe_cloexec(err_pipe) != 0) {
        error = std::string("pipe: ") + strerror(errno);
        return false;
    }
    // Both pointer arrays are built before the fork, because allocating memory in the child is not
    // async-signal-safe. They point into env and launch.argv, which stay alive until execve has
    // copied them.
    std::vector<std::string> env = child_environment(launch.env);
    std::vector<char*> argv, envp;
    for (const auto& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int in = launch.stdin_fd == use_pipe ? in_pipe[0] : launch.stdin_fd;
    int out = launch.stdout_fd == use_pipe ? out_pipe[1] : launch.stdout_fd;

    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + strerror(errno);
        return false;
    }
    if (pid == 0) exec_child(in, out, err_pipe[1], argv.data(), envp.data());
    child.pid = pid;
    // The parent must drop its copies of the child's ends: while it held the write end of an
    // output pipe, reading that pipe would never report an end. Descriptors supplied by the caller
    // are not in this list and stay open.
    for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1]}) {
        if (fd >= 0) close(fd);
    }
    child.in = in_pipe[1];
    child.out = out_pipe[0];
    child.err = err_pipe[0];
    for (int fd : {child.in, child.out, child.err}) {
        // Only the parent's ends become non-blocking. The two ends of a pipe are separate file
        // descriptions, so the child still sees ordinary blocking streams.
        if (fd >= 0) set_nonblocking(fd);
    }
    return true;
}

using OutputSink = std::function<void(std::string_view)>;

// Writes input_total bytes (the input repeated) to the child's pipe, then
// closes it, and reads the child's output until both pipes end; then reaps
// the child. The timeout is only an upper bound against a hang.
void communicate(Child& child, Result& result, std::string_view input, uint64_t input_total,
                 const OutputSink& sink, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    uint64_t sent = 0;
    size_t offset = 0;
    // With nothing to send, the child gets its end of input at once. This also keeps an empty
    // input away from the modulo by input.size() below.
    if (child.in >= 0 && input_total == 0) {
        close(child.in);
        child.in = -1;
    }
    char buffer[65536];
    // Input and output are served in the same loop because writing everything first could
    // deadlock: the child would block on a full output pipe and stop reading its input.
    while (child.in >= 0 || child.out >= 0 || child.err >= 0) {
        pollfd fds[3];
        int n = 0;
        if (child.in >= 0) fds[n++] = {child.in, POLLOUT, 0};
        if (child.out >= 0) fds[n++] = {child.out, POLLIN, 0};
        if (child.err >= 0) fds[n++] = {child.err, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            result.timed_out = true;
            kill(child.pid, SIGKILL);
            break;
        }
        // After EINTR the revents fields are still 0, so the loop below skips each entry and the
        // next pass computes the time left anew.
        if (poll(fds, n, static_cast<int>(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == child.in) {
                // A write ends at the end of the input or of the total, whichever comes first.
                // With a 1 MiB input, 16 writes of 65536 bytes bring offset to 1048576, which
                // wraps to 0 and starts the input over.
                size_t take = static_cast<size_t>(
                    std::min<uint64_t>(input.size() - offset, input_total - sent));
                ssize_t w = write(child.in, input.data() + offset, take);
                if (w > 0) {
                    sent += static_cast<uint64_t>(w);
                    offset = (offset + static_cast<size_t>(w)) % input.size();
                }
                // A child that stops reading causes EPIPE here, as SIGPIPE is ignored; the pipe is
                // then closed and the remaining input dropped without failing the run.
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == input_total) {
                    close(child.in);
                    child.in = -1;
                }
                continue;
            }
            // A reference, so that setting fd to -1 below marks the field in child as closed, and
            // so that its address tells stderr from stdout.
            int& fd = fds[i].fd == child.out ? child.out : child.err;
            ssize_t r = read(fd, buffer, sizeof buffer);
            if (r > 0) {
                std::string_view got(buffer, static_cast<size_t>(r));
                if (&fd == &child.err) {
                    result.err += got;
                } else if (sink) {
                    sink(got);
                } else {
                    result.out += got;
                }
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(fd);
                fd = -1;
            }
        }
    }
    // Pipes are still open here only after a timeout or a failed poll.
    for (int* fd : {&child.in, &child.out, &child.err}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    // The child has not been reaped yet, so its pid cannot have passed to another process.
    if (result.timed_out) kill(child.pid, SIGKILL);
    // wait4 is used for its usage figures, which cover this child alone; the gigabyte test takes
    // its peak memory from them.
    while (wait4(child.pid, &result.status, 0, &result.usage) < 0 && errno == EINTR) {
    }
}

Result run(const Launch& launch, std::string_view input = {}, const OutputSink& sink = {},
           uint64_t input_total = 0, int timeout_ms = run_timeout_ms) {
    Result result;
    Child child;
    if (!spawn(child, launch, result.error)) return result;
    // An input_total of 0 stands for the input sent once; a larger value makes communicate repeat
    // the input up to that many bytes. When stdin is not a pipe, the input is not used at all.
    if (input_total == 0) input_total = input.size();
    communicate(child, result, input, input_total, sink, timeout_ms);
    return result;
}

// The order of the checks matters. A failed start would otherwise read as exit code 0, and a
// timeout as a death by signal 9, which communicate itself had sent.
std::string describe(const Result& r) {
    if (!r.error.empty()) return r.error;
    if (r.timed_out) return "no end within the time limit (killed)";
    if (WIFSIGNALED(r.status)) return "killed by signal " + std::to_string(WTERMSIG(r.status));
    if (WIFEXITED(r.status)) {
        std::string text = "exit code " + std::to_string(WEXITSTATUS(r.status));
        if (!r.err.empty()) text += ", stderr \"" + escape_bytes(r.err) + "\"";
        return text;
    }
    return "status " + std::to_string(r.status);
}

// Every end, ordinary or not, is exit code 0, and nothing goes to stderr.
bool ended_cleanly(const Result& r) {
    return r.error.empty() && !r.timed_out && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0 &&
           r.err.empty();
}

std::string expected_file(const std::string& name) {
    auto path = std::filesystem::path(VORLINE_E2E_DATA) / "expected" / name;
    return read_whole_file(path.string());
}

// Where two streams part, with some bytes either side.
std::string first_difference(const std::string& want, const std::string& got) {
    size_t at =
        std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
    // For a difference at byte 100 the excerpt covers bytes 60 to 159. If one stream is merely the
    // beginning of the other, the position is the length of the shorter one.
    size_t from = at > 40 ? at - 40 : 0;
    return "first difference at byte " + std::to_string(at) + "\n  expected: \"" +
           escape_bytes(want.substr(from, 100)) + "\"\n  got:      \"" +
           escape_bytes(got.substr(std::min(from, got.size()), 100)) + "\"";
}

// Comparing inside EXPECT_TRUE keeps a failure from printing both streams in full, which may be
// 100 KB each. On a failure the arguments are evaluated a second time, so they must not have side
// effects.
#define EXPECT_STREAM(want, got) EXPECT_TRUE((want) == (got)) << first_difference(want, got)

// --- The dialogue through pipes ---------------------------------------------------

// The dialogue cases live in streams/cases, shared with check-streams, which
// runs them through other builds of the program.
struct DialogueCase {
    std::string input_file;
    std::string expected;
    std::vector<std::string> env;
    std::string name;
};

// Empty fields are kept: "a<tab><tab>b" gives "a", "" and "b". The number of fields is therefore
// always one more than the number of tabs, which the check for four fields relies on.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
        fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    return fields;
}

std::vector<DialogueCase> dialogue_cases() {
    auto streams = std::filesystem::path(VORLINE_E2E_DATA) / "streams";
    std::vector<DialogueCase> cases;
    std::istringstream manifest(read_whole_file((streams / "cases").string()));
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split_tabs(line);
        if (f.size() != 4) {
            ADD_FAILURE() << "malformed case line: " << line;
            continue;
        }
        DialogueCase c{(streams / f[0]).string(), f[1], {}, f[3]};
        if (f[2] != "-") c.env.push_back(f[2]);
        cases.push_back(std::move(c));
    }
    return cases;
}

TEST(RedirectedStreams, DialogueThroughPipes) {
    std::vector<DialogueCase> cases = dialogue_cases();
    // Without this, a missing or empty list of cases would let the test pass with nothing run.
    ASSERT_FALSE(cases.empty());
    for (const DialogueCase& c : cases) {
        std::string input = read_whole_file(c.input_file);
        SCOPED_TRACE(c.name + " (input \"" + escape_bytes(input) + "\", " + c.expected + ")");
        std::string want = expected_file(c.expected);
        ASSERT_FALSE(want.empty()) << "missing expected file";
        Launch launch;
        launch.env = c.env;
        Result r = run(launch, input);
        EXPECT_TRUE(ended_cleanly(r)) << describe(r);
        EXPECT_STREAM(want, r.out);
    }
}

TEST(RedirectedStreams, OutputToAFileWithInputFromAPipe) {
    ScratchFile file;
    ASSERT_TRUE(scratch_file_create(file));
    Launch launch;
    launch.stdout_fd = file.fd;
    Result r = run(launch, "25\r\n0\r\nx\r\nq\r\n");
    EXPECT_TRUE(ended_cleanly(r)) << describe(r);
    // The child wrote to the file directly, so r.out is empty and the file has to be read back.
    EXPECT_STREAM(expected_file("pass_x_q.txt"), read_whole_file(file.path));
}

TEST(RedirectedStreams, LongAndControlNo87TextsReachTheStreamUnchanged) {
    std::string big;
    while (big.size() < 100 * 1024) big += "0123456789abcdefghijklmnopqrstuvwxyz-";
    // The literal is split after \x9b because a hex escape takes in every hex digit that follows
    // and would swallow the 2.
    std::string control =
        "\x1b[31mred\x1b[0m\x07\x01\t\r\nnext\x7f\xff\x9b"
        "2J";
    std::string ending = expected_file("end_at_wis.txt");
    for (const std::string& value : {big, control}) {
        SCOPED_TRACE("NO87 of " + std::to_string(value.size()) + " bytes");
        Launch launch;
        launch.env = {"NO87=" + value};
        // No input is given, so the program meets the end of input at its first prompt; the output
        // must be the value, a line end and that ending.
        Result r = run(launch);
        EXPECT_TRUE(ended_cleanly(r)) << describe(r);
        EXPECT_STREAM(value + "\r\n" + ending, r.out);
    }
}

// Redirected output is one stream of the PC's bytes, code page 437: the
// NO87 text and an entry read as UTF-8 give é as the same byte, 82h, and a
// character the PC has none for is refused with the bell's byte (the euro
// sign in NO87 is a question mark, as the environment's text is read).
TEST(RedirectedStreams, OutputIsThePcsBytesWhateverTheTextCameFrom) {
    Launch launch;
    launch.env = {"NO87=caf\xc3\xa9 \xe2\x82\xac"};
    Result r = run(launch, "\xc3\xa9\r1\xe2\x82\xac\r0\rq\r");
    EXPECT_TRUE(ended_cleanly(r)) << describe(r);
    const std::string want =
        "caf\x82 ?\r\nInput your wis: \x82\r\n\r\nRedo from start\r\n"
        "Input your wis: \x07"
        "1\r\nInput your int: 0\r\n";
    EXPECT_STREAM(want, r.out.substr(0, want.size()));
}

// --- The input's file offset ------------------------------------------------------

TEST(RedirectedStreams, FileOffsetStopsBehindTheLastByteUsed) {
    struct Case {
        const char* name;
        std::string used;  // what the program reads
        std::string rest;  // what it must leave
    };
    std::string many_answers;
    while (many_answers.size() < 70000) many_answers += "x\n";
    const Case cases[] = {
        {"q with LF", "25\n0\nq\n", "EXTRA\nmore\n"},
        {"q with CR LF: the LF was never read", "25\r\n0\r\nq\r", "\nEXTRA\n"},
        {"q beyond the first block of input", "0\n0\n" + many_answers + "q\n",
         std::string(100000, 'r')},
        {"break byte", "25\r\n12\x03", "0\r\nq\r\n"},
        {"end of input", "25\r\n0\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile input;
        ASSERT_TRUE(scratch_file_create(input, c.used + c.rest));
        Launch launch;
        launch.stdin_fd = input.fd;
        Result r = run(launch);
        EXPECT_TRUE(ended_cleanly(r)) << describe(r);
        // The child's stdin is a duplicate sharing one file description with input.fd, so the
        // offset it leaves is visible here. For "25\r\n0\r\nq\r" that is 9, the position of the
        // unread LF.
        EXPECT_EQ(lseek(input.fd, 0, SEEK_CUR), static_cast<off_t>(c.used.size()));
    }
}

TEST(RedirectedStreams, TheRestOfTheFileReachesTheNextCommand) {
    ScratchFile input;
    ASSERT_TRUE(scratch_file_create(input, "25\r\n0\r\nx\r\nq\r\nfor cat\r\n"));
    Launch launch;
    // The shell takes the argument after the command string as $0, which runs the program without
    // quoting its path. cat then inherits the same stdin and prints what is left.
    launch.argv = {"/bin/sh", "-c", "\"$0\"; exec cat", VORLINE_BINARY};
    launch.stdin_fd = input.fd;
    Result r = run(launch);
    EXPECT_TRUE(ended_cleanly(r)) << describe(r);
    // The expected text goes on with "\n" because the program stops behind the CR of "q\r\n" and
    // leaves the LF to cat.
    EXPECT_STREAM(expected_file("pass_x_q.txt") + "\nfor cat\r\n", r.out);
}

// --- Hostile descriptors ----------------------------------------------------------

TEST(RedirectedStreams, InputThatCannotBeRead) {
    int directory = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    struct Case {
        const char* name;
        int stdin_fd;
        const char* expected;
    };
    // A failing read and an ordinary end of input must end the dialogue with different texts,
    // hence the two expected files.
    const Case cases[] = {
        {"a directory (EISDIR)", directory, "device_error_at_wis.txt"},
        {"a closed descriptor (EBADF)", closed_handle, "device_error_at_wis.txt"},
        {"/dev/null", null, "end_at_wis.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        launch.stdin_fd = c.stdin_fd;
        Result r = run(launch);
        EXPECT_TRUE(ended_cleanly(r)) << describe(r);
        EXPECT_STREAM(expected_file(c.expected), r.out);
    }
    close(directory);
    close(null);
}

// Reads from fd until what was read holds text (or the time is up).
bool read_until(int fd, std::string& got, std::string_view text, int timeout_ms = run_timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buffer[4096];
    while (got.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

TEST(RedirectedStreams, FifoWhoseWriterGoesAway) {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vorline-fifo-XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string fifo = std::string(dir.data()) + "/in";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened first and non-blocking, as a blocking open would wait for a writer that
    // does not exist yet. With a reader in place the writer's open returns at once.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    // Both names are removed before the assertions, so that a failure leaves nothing behind; the
    // open descriptors go on working.
    unlink(fifo.c_str());
    rmdir(dir.data());
    ASSERT_GE(reader, 0);
    ASSERT_GE(writer, 0);
    // The flag belongs to the description shared with the child, and the program is to wait in its
    // reads instead of getting EAGAIN.
    fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);

    Launch launch;
    launch.stdin_fd = reader;
    Result r;
    Child child;
    ASSERT_TRUE(spawn(child, launch, r.error)) << r.error;
    close(reader);
    ASSERT_EQ(write(writer, "25\r\n", 4), 4);
    // The program waits at the second prompt while the writer is still there.
    std::string got;
    bool waiting = read_until(child.out, got, "Input your int: ");
    // This was the last write end, since close-on-exec kept it out of the program, so its closing
    // is what the program sees as end of input. It comes before the check so that the child can
    // end even if the prompt never appeared.
    close(writer);
    EXPECT_TRUE(waiting) << "output so far: \"" << escape_bytes(got) << "\"";
    communicate(child, r, {}, 0, {}, run_timeout_ms);
    EXPECT_TRUE(ended_cleanly(r)) << describe(r);
    EXPECT_STREAM(expected_file("end_at_int.txt"), got + r.out);
}

// Output that cannot be written ends the program at the first failed write,
// as a pipeline's tools end: with the error on standard error and status 1,
// quietly for a reader that has gone (by SIGPIPE, or status 1 where SIGPIPE
// is ignored).
TEST(RedirectedStreams, OutputThatCannotBeWritten) {
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int broken[2];
    ASSERT_EQ(support::pipe_cloexec(broken), 0);
    close(broken[0]);
    const std::vector<std::string> sigpipe_ignored = {"/bin/sh", "-c", "trap '' PIPE; exec \"$0\"",
                                                      VORLINE_BINARY};
    struct Case {
        const char* name;
        int stdout_fd;
        std::vector<std::string> argv;
        int exit_code;  // or -1: killed by the signal
        int signal;
        std::string err;
    };
    const Case cases[] = {
        {"/dev/full",
         full,
         {VORLINE_BINARY},
         1,
         0,
         "vorline: write error: No space left on device\n"},
        {"a pipe without reader", broken[1], {VORLINE_BINARY}, -1, SIGPIPE, ""},
        {"a pipe without reader, SIGPIPE ignored", broken[1], sigpipe_ignored, 1, 0, ""},
        {"a closed descriptor",
         closed_handle,
         {VORLINE_BINARY},
         1,
         0,
         "vorline: write error: Bad file descriptor\n"},
    };
    const std::string used = "0\r\n0\r\nx\r\nq\r";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile input;
        ASSERT_TRUE(scratch_file_create(input, used + "\nrest\n"));
        Launch launch;
        launch.argv = c.argv;
        launch.stdin_fd = input.fd;
        launch.stdout_fd = c.stdout_fd;
        Result r = run(launch);
        ASSERT_TRUE(r.error.empty() && !r.timed_out) << describe(r);
        if (c.exit_code >= 0) {
            EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == c.exit_code) << describe(r);
        } else {
            EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == c.signal) << describe(r);
        }
        EXPECT_EQ(r.err, c.err);
        // The first prompt is written before the first read: no byte was used.
        EXPECT_EQ(lseek(input.fd, 0, SEEK_CUR), 0);
    }
    close(full);
    close(broken[1]);
}

// The pipe through which the signals wake the waits needs two descriptors:
// with one left the program says so and ends before it reads a byte; with
// two it runs. Standard input closed, the pipe takes its number first.
TEST(RedirectedStreams, SignalPipeUnderADescriptorLimit) {
    struct Case {
        const char* limit;
        bool stdin_closed;
        bool runs;
    };
    const Case cases[] = {{"4", false, false}, {"4", true, false}, {"5", false, true}};
    const std::string used = "25\r0\rq\r";
    // The child gets the standard handles only, whatever the test inherited.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename().string());
        if (fd > 2) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ulimit -n ") + c.limit +
                     (c.stdin_closed ? ", stdin closed" : ""));
        ScratchFile input;
        ASSERT_TRUE(scratch_file_create(input, used + "rest\n"));
        Launch launch;
        launch.argv = {"/bin/sh", "-c", std::string("ulimit -n ") + c.limit + " && exec \"$0\"",
                       VORLINE_BINARY};
        launch.stdin_fd = c.stdin_closed ? closed_handle : input.fd;
        // The leak check at the exit of a sanitizer build needs descriptors
        // of its own.
        launch.env = {"ASAN_OPTIONS=detect_leaks=0"};
        Result r = run(launch);
        ASSERT_TRUE(r.error.empty() && !r.timed_out) << describe(r);
        if (c.runs) {
            EXPECT_TRUE(ended_cleanly(r)) << describe(r);
            EXPECT_STREAM(expected_file("pass_x_q.txt").substr(0, 16), r.out.substr(0, 16));
            EXPECT_EQ(lseek(input.fd, 0, SEEK_CUR), static_cast<off_t>(used.size()));
        } else {
            EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << describe(r);
            EXPECT_EQ(r.err, "vorline: the signals' pipe: Too many open files\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(lseek(input.fd, 0, SEEK_CUR), 0);
        }
    }
}

// A reader that leaves in the middle of the dialogue, whenever the next
// write comes: the program ends by SIGPIPE (quietly with status 1 where it
// is ignored), in the dialogue or on its way out.
TEST(RedirectedStreams, ReaderThatLeavesMidDialogue) {
    const std::vector<std::string> sigpipe_ignored = {"/bin/sh", "-c", "trap '' PIPE; exec \"$0\"",
                                                      VORLINE_BINARY};
    struct Case {
        const char* name;
        std::string before;        // typed while the reader reads
        std::string_view read_to;  // what it reads before it leaves
        std::string after;         // typed once it has gone
        bool ignored;
    };
    const Case cases[] = {
        {"after the first prompt", "", wis_prompt, "25\r0\rq\r", false},
        {"after the results, then a", "25\r0\r", answer_prompt, "a\r", false},
        {"at the last question", "25\r0\r", answer_prompt, "q\r", false},
        {"at the last question, SIGPIPE ignored", "25\r0\r", answer_prompt, "q\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        if (c.ignored) launch.argv = sigpipe_ignored;
        Child child;
        std::string error;
        ASSERT_TRUE(spawn(child, launch, error)) << error;
        std::string out;
        bool typed = write(child.in, c.before.data(), c.before.size()) ==
                     static_cast<ssize_t>(c.before.size());
        bool read = read_until(child.out, out, c.read_to);
        close(child.out);
        child.out = -1;
        typed = typed && write(child.in, c.after.data(), c.after.size()) ==
                             static_cast<ssize_t>(c.after.size());
        Result r;
        communicate(child, r, {}, 0, {}, run_timeout_ms);
        ASSERT_TRUE(typed && read && !r.timed_out)
            << "read \"" << escape_bytes(out) << "\", " << describe(r);
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << describe(r);
        } else {
            EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGPIPE) << describe(r);
        }
        EXPECT_EQ(r.err, "");
    }
}

// --- A gigabyte without a line end --------------------------------------------------

// Checks the stream as it comes: the prompt, one bell for every refused group
// of 16 characters, then the report. Nothing is kept but the ends.
struct BellStreamCheck {
    std::string head;
    std::string tail;
    uint64_t total = 0;
    uint64_t other_bytes_in_bells = 0;
    uint64_t bells_from = 0;
    size_t head_size = 0;
    void operator()(std::string_view got) {
        for (char ch : got) {
            // The first head_size bytes are the prompt. After them bells are merely counted in
            // total until another byte starts the tail, so a stray byte among the bells shows up
            // as an unexpected tail and as bells behind it.
            if (total < head_size) {
                head += ch;
            } else if (ch != '\a') {
                tail += ch;
            } else if (!tail.empty()) {
                ++other_bytes_in_bells;  // a bell after the report began
            }
            ++total;
        }
    }
};

TEST(RedirectedStreams, GigabyteWithoutLineEndKeepsMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory hides the figure, and the run takes
    // minutes there; the plain build checks it.
    GTEST_SKIP() << "peak memory is measured in the plain build";
#endif
    constexpr uint64_t input_size = uint64_t{1} << 30;
    // 15 groups fill the line; every later full group is refused with a
    // bell; the last group is still waiting when the input ends.
    constexpr uint64_t bells = input_size / 16 - 1 - 15;
    const std::string prompt{wis_prompt};
    const std::string report = expected_file("end_at_wis.txt").substr(prompt.size());
    BellStreamCheck check;
    check.head_size = prompt.size();
    std::string chunk(1 << 20, '7');
    Launch launch;
    Result r = run(
        launch, chunk, [&check](std::string_view got) { check(got); }, input_size, 300000);
    EXPECT_TRUE(ended_cleanly(r)) << describe(r);
    EXPECT_EQ(check.head, prompt);
    EXPECT_EQ(check.tail, report) << escape_bytes(check.tail);
    EXPECT_EQ(check.other_bytes_in_bells, 0u);
    EXPECT_EQ(check.total, prompt.size() + bells + report.size());
    // Kilobytes; a program that kept its input would need a gigabyte.
    EXPECT_LT(support::max_rss_kilobytes(r.usage), 32 * 1024);
}

}  // namespace
}  // namespace vorline::e2e
