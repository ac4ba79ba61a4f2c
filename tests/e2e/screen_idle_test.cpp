// Waiting at a prompt must not spin.
#include <gtest/gtest.h>

#include "first_prompt_fixture.h"

namespace vorline::e2e {
namespace {

TEST(ScreenIdle, WaitingAtAPromptUsesNoCpu) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start_at_first_prompt(t));
    pty_type(t, "12");  // waiting inside an entry, not only before one
    PTY_ASSERT(t, pty_wait_cursor(t, 1, 19));

    PTY_ASSERT(t, pty_idles(t));
    PTY_EXPECT_EQ(t, pty_row(t, 1), std::string(wis_prompt) + "12");
}

}  // namespace
}  // namespace vorline::e2e
