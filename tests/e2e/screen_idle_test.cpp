// Waiting at a prompt must not spin.
#include <gtest/gtest.h>

#include <chrono>

#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

TEST(ScreenIdle, WaitingAtAPromptUsesNoCpu) {
    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_row(t, 1, "Input your wis: "));
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 17));
    pty_type(t, "12");  // waiting inside an entry, not only before one
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 19));

    auto cpu_before = pty_cpu_time(t);
    auto wall_before = std::chrono::steady_clock::now();
    pty_pump_for(t, 1000);
    auto wall = std::chrono::steady_clock::now() - wall_before;
    auto cpu = pty_cpu_time(t) - cpu_before;
    PTY_ASSERT(t, pty_running(t));
    PTY_EXPECT(t, cpu * 10 < wall) << "cpu " << cpu.count() << " us";
    PTY_EXPECT_EQ(t, pty_row(t, 1), "Input your wis: 12");
}

}  // namespace
}  // namespace vorline::e2e
