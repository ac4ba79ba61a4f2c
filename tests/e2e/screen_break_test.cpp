// Ctrl-C during an entry: the break report, the key pause and the way out.
#include <gtest/gtest.h>

#include "expected_screens.h"
#include "first_prompt_fixture.h"

namespace vorline::e2e {
namespace {

TEST(ScreenBreak, CtrlCShowsBreakBehindTheEntryAndOneKeyEnds) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    pty_type(t, "1234");
    pty_press(t, Key::left, 2);
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 19));
    pty_press(t, Key::ctrl_c);
    PTY_ASSERT(t, pty_wait_row(t, 2, break_pause_row));
    PTY_EXPECT_EQ(t, pty_row(t, 1), break_row);
    PTY_EXPECT_EQ(t, pty_row(t, 2), break_pause_row);
    PTY_EXPECT_EQ(t, pty_row(t, 3), "");

    // It waits for the key, past its short pause, without spinning.
    PTY_ASSERT(t, pty_idles(t));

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
