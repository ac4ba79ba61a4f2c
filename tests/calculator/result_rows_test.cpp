/*
 * Checks the printed results, character by character, on a test host's screen at 80 and 40 columns
 * and in a redirected stream. The screen tests go through printed_rows, which starts from a fresh
 * program state on each call, so one test can print several times. The expected rows are written
 * out by hand, so a change of label, spacing or line breaking shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/derived_values.h"
#include "console/io_state.h"
#include "console/screen_output.h"
#include "platform/testing/testing_host.h"
#include "program_state.h"

namespace vorline {
namespace {

// protection, barrier, stone, earthen_strength, total_ac
constexpr DerivedValues from_25_0{4, 6, 12, 12, 22};
// total_ac is the sum of the first three fields, without earthen_strength: -325 - 650 - 1200 =
// -2175.
constexpr DerivedValues from_min_max{-325, -650, -1200, -536, -2175};
constexpr DerivedValues from_max_max{986, 1971, 3841, 3833, 6798};

// Gives the rows above the cursor. The state must be reset with the wanted width before the
// console starts. The cursor has to end in column 1, or a last unfinished row would be missed.
std::vector<std::string> printed_rows(const DerivedValues& values, int columns) {
    TestHostOptions options;
    options.columns = columns;
    reset_program_state(options);
    console_start();
    clear_screen(ClearSelector::text_window_and_key_row);
    print_results(values);
    std::vector<std::string> rows;
    for (int row = 1; row < io.cursor_row; ++row) rows.push_back(testing_host_row(row));
    EXPECT_EQ(io.cursor_column, 1);
    return rows;
}

// Screen rows are compared at full width, so expected texts are filled with spaces; a text longer
// than width would be cut.
std::string padded(std::string text, int width) {
    text.resize(width, ' ');
    return text;
}

std::vector<std::string> padded(const std::vector<std::string>& rows, int width) {
    std::vector<std::string> result;
    for (const std::string& row : rows) result.push_back(padded(row, width));
    return result;
}

TEST(ResultRows, ElevenRowsWithBlankRowsBetween) {
    EXPECT_EQ(
        printed_rows(from_25_0, 80),
        padded({"", "You will get  22 ac divided to", "", "Protection =  4 ", "", "Barrier =  6 ",
                "", "stone = 12 ", "", "Also Earthen stength will give you  12 strength", ""},
               80));
}

// A number has a sign position in front, blank when positive, and a space behind. The label "stone
// =" has no space of its own, hence "stone =-1200" here and "stone = 12" above.
TEST(ResultRows, NegativeValuesFillTheSignPosition) {
    EXPECT_EQ(printed_rows(from_min_max, 80),
              padded({"", "You will get -2175 ac divided to", "", "Protection = -325 ", "",
                      "Barrier = -650 ", "", "stone =-1200 ", "",
                      "Also Earthen stength will give you -536 strength", ""},
                     80));
}

// An item that does not fit moves whole to the next row. The label takes 35 columns; " 12 " brings
// it to 39, so only "strength" moves.
TEST(ResultRows, FortyColumnsBreakTheEarthenStrengthRow) {
    EXPECT_EQ(
        printed_rows(from_25_0, 40),
        padded({"", "You will get  22 ac divided to", "", "Protection =  4 ", "", "Barrier =  6 ",
                "", "stone = 12 ", "", "Also Earthen stength will give you  12 ", "strength", ""},
               40));
    // Here " 3833 " would need 35 + 6 = 41 columns, so the number itself moves and keeps its
    // leading blank.
    EXPECT_EQ(printed_rows(from_max_max, 40),
              padded({"", "You will get  6798 ac divided to", "", "Protection =  986 ", "",
                      "Barrier =  1971 ", "", "stone = 3841 ", "",
                      "Also Earthen stength will give you ", " 3833 strength", ""},
                     40));
}

TEST(ResultRows, RedirectedStreamHoldsTheSameRows) {
    TestHostOptions options;
    options.output_redirected = true;
    reset_program_state(options);
    console_start();
    io.output_redirected = true;
    print_results(from_25_0);
    // The stream has no padding: each row ends with CR LF right after its text, trailing number
    // space included.
    EXPECT_EQ(testing_host_stream(),
              "\r\nYou will get  22 ac divided to\r\n\r\nProtection =  4 \r\n\r\n"
              "Barrier =  6 \r\n\r\nstone = 12 \r\n\r\n"
              "Also Earthen stength will give you  12 strength\r\n\r\n");
}

}  // namespace
}  // namespace vorline
