// Ctrl-C during an entry: the break report, the key pause and the way out.
#include <gtest/gtest.h>

#include <chrono>

#include "expected_screens.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

TEST(ScreenBreak, CtrlCShowsBreakBehindTheEntryAndOneKeyEnds) {
    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_row(t, 1, "Input your wis: "));
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 17));
    pty_type(t, "1234");
    pty_press(t, Key::left, 2);
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 19));
    pty_press(t, Key::ctrl_c);
    PTY_ASSERT(t, pty_wait_row(t, 2, break_pause_row));
    PTY_EXPECT_EQ(t, pty_row(t, 1), break_row);
    PTY_EXPECT_EQ(t, pty_row(t, 2), break_pause_row);
    PTY_EXPECT_EQ(t, pty_row(t, 3), "");

    // It waits for the key, past its short pause, without spinning.
    auto cpu_before = pty_cpu_time(t);
    auto wall_before = std::chrono::steady_clock::now();
    pty_pump_for(t, 1000);
    auto wall = std::chrono::steady_clock::now() - wall_before;
    auto cpu = pty_cpu_time(t) - cpu_before;
    PTY_ASSERT(t, pty_running(t));
    PTY_EXPECT(t, cpu * 10 < wall) << "cpu " << cpu.count() << " us";

    PTY_EXPECT(t, !t.cursor_visible);  // shown only while an entry waits
    pty_type(t, "x");
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT(t, t.exit_status->exited);
    PTY_EXPECT_EQ(t, t.exit_status->code, 0);
    PTY_EXPECT_EQ(t, pty_row(t, 1), break_row);
    PTY_EXPECT_EQ(t, pty_row(t, 2), break_pause_row);
    PTY_EXPECT(t, t.cursor_visible);
    PTY_EXPECT(t, t.cursor_shape == CursorShape::block && t.cursor_blink);
    PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{3, 1}));
}

}  // namespace
}  // namespace vorline::e2e
