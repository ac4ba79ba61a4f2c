// Runs line entry against the test host, behind a two-character prompt.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/io_state.h"
#include "console/line_entry.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "frame/program.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"
#include "program_state.h"

namespace vorline {

namespace keys {
constexpr PcKey enter{13, 0x1C};
constexpr PcKey esc{27, 0x01};
constexpr PcKey backspace{8, 0x0E};
constexpr PcKey tab{9, 0x0F};
constexpr PcKey ctrl_c{3, 0x2E};
constexpr PcKey ctrl_t{20, 0x14};
constexpr PcKey ctrl_break{0, 0};
constexpr PcKey left{0, 0x4B};
constexpr PcKey right{0, 0x4D};
constexpr PcKey home{0, 0x47};
constexpr PcKey end{0, 0x4F};
constexpr PcKey ins{0, 0x52};
constexpr PcKey del{0, 0x53};
constexpr PcKey ctrl_left{0, 0x73};
constexpr PcKey ctrl_right{0, 0x74};
constexpr PcKey ctrl_end{0, 0x75};
constexpr PcKey up{0, 0x48};
constexpr PcKey down{0, 0x50};
constexpr PcKey page_up{0, 0x49};
constexpr PcKey alt_a{0, 0x1E};
constexpr PcKey shift_f1{0, 0x54};
constexpr PcKey f1{0, 0x3B};
constexpr PcKey f12{0, 0x86};
}  // namespace keys

// Typed text or one key, for scripts of keys.
struct Step {
    Step(const char* typed) : text(typed) {}
    Step(std::string typed) : text(std::move(typed)) {}
    Step(PcKey pressed) : key(pressed), is_key(true) {}
    std::string text;
    PcKey key{};
    bool is_key = false;
};

inline void push_steps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.is_key) {
            testing_host_push_key(step.key);
        } else {
            testing_host_push_text(step.text);
        }
    }
}

class LineEntryTest : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    // The start-up installs its handlers for the whole process.
    void TearDown() override { reset_program_state(); }

    void start(bool input_redirected = false, bool output_redirected = false) {
        TestHostOptions options;
        options.input_redirected = input_redirected;
        options.output_redirected = output_redirected;
        reset_program_state(options);
        start_program();
        clear_screen(ClearSelector::text_window_and_key_row);
        put_text(prompt);
    }

    // The entry of the keys and Enter.
    std::string type(const std::vector<Step>& steps) {
        push_steps(steps);
        testing_host_push_key(keys::enter);
        return std::string(read_entry_line());
    }

    // Lets the entry run until it waits for a key that is not there.
    void type_and_wait(const std::vector<Step>& steps) {
        push_steps(steps);
        EXPECT_THROW(read_entry_line(), TestKeysExhausted);
    }

    // Runs an entry that must end the program; a key is left for the pause.
    void type_until_end(const std::vector<Step>& steps) {
        push_steps(steps);
        testing_host_push_key_after_pause({'x', 0x2D});
        EXPECT_THROW(read_entry_line(), TestProgramEnded);
    }

    std::string read_redirected_line() { return std::string(read_entry_line()); }

    // Characters of screen row 1 behind the prompt.
    static std::string entry_row(int length) {
        return testing_host_row(1).substr(prompt.size(), length);
    }
    static uint8_t cell(int row, int column) {
        return text_screen.cells[row - 1][column - 1].character;
    }
    // The hardware cursor, 1-based.
    static int hardware_row() { return text_screen.cursor_row + 1; }
    static int hardware_column() { return text_screen.cursor_column + 1; }

    static constexpr std::string_view prompt = "? ";
    static constexpr int entry_column = 3;  // where the entry begins on row 1
};

}  // namespace vorline
