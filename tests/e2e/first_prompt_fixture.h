// The program started in a pseudo-terminal, waiting at its first prompt with
// the cursor behind it: where most screen tests begin.
#pragma once

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "pty_terminal.h"

namespace vorline::e2e {

// options.argv empty: the program built here, without arguments.
inline ::testing::AssertionResult pty_start_at_first_prompt(PtyTerminal& t,
                                                            PtyOptions options = {}) {
    if (options.argv.empty()) options.argv = {VORLINE_BINARY};
    if (!pty_start(t, options)) return ::testing::AssertionFailure() << t.error;
    if (!pty_wait_prompt(t, 1, wis_prompt)) {
        return ::testing::AssertionFailure() << "no first prompt\n" << pty_dump(t);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace vorline::e2e
