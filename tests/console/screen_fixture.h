// A console started on the in-memory host, for the screen output tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"
#include "program_state.h"

namespace vorline {

// Gives each test a console on global state. start() resets the program state, runs console_start
// and then copies the redirection options into io; a test calls it again in its body to begin
// afresh, and TearDown resets what the test left. The other helpers build host options, fill cells
// directly, or compare text_screen and io with what is expected.
class ScreenTest : public testing::Test {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { reset_program_state(); }

    static void start(const TestHostOptions& options = {}) {
        reset_program_state(options);
        console_start();
        io.output_redirected = options.output_redirected;
        io.input_redirected = options.input_redirected;
    }

    static TestHostOptions geometry(int rows, int columns) {
        TestHostOptions options;
        options.rows = rows;
        options.columns = columns;
        return options;
    }

    // Only output and input are set here, so the geometry stays at the host's defaults.
    static TestHostOptions redirected(bool output, bool input = false) {
        TestHostOptions options;
        options.output_redirected = output;
        options.input_redirected = input;
        return options;
    }

    // Every cell of the screen the same, to see what an operation changes.
    static void fill_screen(uint8_t character, uint8_t attribute) {
        screen_fill(0, 0, text_screen.rows - 1, text_screen.columns - 1, character, attribute);
    }

    // Pads or cuts to exactly width characters, since resize also shortens a longer text.
    static std::string padded(std::string_view text, int width = 80) {
        std::string row(text);
        row.resize(width, ' ');
        return row;
    }

    static std::string blank_row(int width = 80) { return std::string(width, ' '); }

    // Rows are 1-based here as in the console, while cells is 0-based: row 25 reads cells[24].
    static bool row_in_attribute(int row, uint8_t attribute) {
        for (int column = 0; column < text_screen.columns; ++column) {
            if (text_screen.cells[row - 1][column].attribute != attribute) return false;
        }
        return true;
    }

    static void expect_console_cursor(int row, int column) {
        EXPECT_EQ(io.cursor_row, row);
        EXPECT_EQ(io.cursor_column, column);
    }

    // The hardware cursor, 1-based like the console's.
    static void expect_hardware_cursor(int row, int column) {
        EXPECT_EQ(text_screen.cursor_row + 1, row);
        EXPECT_EQ(text_screen.cursor_column + 1, column);
    }
};

}  // namespace vorline
