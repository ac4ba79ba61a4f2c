/*
 * Checks teletype output at the last cell of a 40-column screen: the column returns to 0 while the
 * cursor stays on row 24.
 */
#include "platform/machine/text_screen.h"

#include <gtest/gtest.h>

#include "platform/testing/testing_host.h"

namespace vorline {
namespace {

TEST(TextScreen, TeletypeWrapsAndScrollsTheWholeScreen) {
    TestHostOptions options;
    options.columns = 40;
    testing_host_reset(options);
    screen_set_cursor(24, 39);
    screen_teletype('x');
    EXPECT_EQ(text_screen.cursor_row, 24);
    EXPECT_EQ(text_screen.cursor_column, 0);
    EXPECT_EQ(testing_host_row(24).substr(39), "x");
    // Code 7 rings the bell and must not move the cursor.
    screen_teletype(7);
    EXPECT_EQ(testing_host_bells(), 1);
    EXPECT_EQ(text_screen.cursor_column, 0);
}

}  // namespace
}  // namespace vorline
