// Runs the start-up against the test host and catches the program's end.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculator/dialogue_calls.h"
#include "console/io_state.h"
#include "errors/run_time_errors.h"
#include "frame/program.h"
#include "platform/machine/real_number.h"
#include "platform/testing/testing_host.h"
#include "program_state.h"

namespace vorline {

struct FrameRun {
    TestHostOptions options;
    // The start-up ended the program itself.
    std::optional<int> start_exit_code;
};

// The start-up installs its handlers for the whole process; other suites
// expect none.
class FrameTest : public testing::Test {
  protected:
    void TearDown() override { reset_program_state(); }
};

// The exit code when the start-up ended the program, else nothing.
inline std::optional<int> prepare(const TestHostOptions& options,
                                  bool break_checking_found = true) {
    reset_program_state(options);
    host_set_break_checking(break_checking_found);
    try {
        start_program();
    } catch (const TestProgramEnded& ended) {
        return ended.exit_code;
    }
    // As the dialogue does when it begins.
    set_error_location(dialogue_start_location);
    return std::nullopt;
}

// The exit code of an action that must end the program; -1 when it did not.
template <class Action>
int exit_code_of(Action action) {
    try {
        action();
    } catch (const TestProgramEnded& ended) {
        return ended.exit_code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

inline TestHostOptions redirected(bool input, bool output) {
    TestHostOptions options;
    options.input_redirected = input;
    options.output_redirected = output;
    return options;
}

inline bool screen_shows(const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (testing_host_row(row).find(text) != std::string::npos) return true;
    }
    return false;
}

inline std::string trimmed_row(int row) {
    std::string text = testing_host_row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace vorline
