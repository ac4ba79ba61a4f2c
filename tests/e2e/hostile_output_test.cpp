// Output that cannot be written for a while must be waited for, not spun on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

void pause_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

TEST(HostileOutput, FullNonBlockingPipeIsWaitedForThroughOtherSignals) {
    std::string input;
    for (int i = 0; i < 5000; ++i) input += "25\r\n0\r\na\r\n";
    input += "25\r\n0\r\nq\r\n";
    ScratchFile file;
    ASSERT_TRUE(scratch_file_create(file, input));

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Non-blocking on the shared file description: the program sees EAGAIN.
    fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int in = open(file.path.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        close(out[0]);
        execl(VORLINE_BINARY, VORLINE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // While nobody reads, signals that do not end the program keep arriving.
    for (int i = 0; i < 40; ++i) {
        kill(child, SIGWINCH);
        pause_ms(10);
    }
    std::string output = read_to_end(out[0], 20000);
    close(out[0]);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("Input q to exit or a to start again: q\r\n"), std::string::npos);
    // The run itself needs a few milliseconds; spinning through the 400 ms
    // of waiting would use most of them.
    double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    EXPECT_LT(cpu, 0.2);
}

}  // namespace
}  // namespace vorline::e2e
