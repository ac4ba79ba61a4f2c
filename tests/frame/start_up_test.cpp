/*
 * Checks the start-up under different DOS versions, environments and redirections: whether it goes
 * on, what it shows, and which state it leaves for the dialogue. Most tests use prepare, which
 * yields an exit code when the start-up itself ended the program and nothing when it went on.
 * Options must be complete before that call, since it resets the program state with them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/program.h"
#include "frame_fixture.h"
#include "platform/machine/real_number.h"

namespace vorline {
namespace {

using StartUp = FrameTest;

struct VersionCase {
    DosVersion version;
    bool ends;
    std::string stream;
};

// Major and minor are compared as whole numbers, so 2.9 is older than 2.10 and is refused. Version
// 1.x ends without any message, 2.0 to 2.9 with one, and 2.10 is the first to go on.
TEST_F(StartUp, OldDosEndsBeforeTouchingAnything) {
    const VersionCase cases[] = {
        {{1, 0}, true, ""},
        {{1, 99}, true, ""},
        {{2, 0}, true, "\r\nRequires DOS 2.10 or later\r\n"},
        {{2, 9}, true, "\r\nRequires DOS 2.10 or later\r\n"},
        {{2, 10}, false, ""},
        {{5, 0}, false, ""},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.version.major} << "." << int{c.version.minor});
        TestHostOptions options = redirected(false, true);
        options.dos_version = c.version;
        std::optional<int> ended = prepare(options);
        ASSERT_EQ(ended.has_value(), c.ends);
        EXPECT_EQ(testing_host_stream(), c.stream);
        // The checks below hold only for an ended start-up; one that went on has switched break
        // checking off.
        if (!c.ends) continue;
        EXPECT_EQ(*ended, 0);
        EXPECT_TRUE(testing_host_break_checking());
        EXPECT_FALSE(io.screen_used);
    }
}

TEST_F(StartUp, TooOldDosShowsItsMessageOnTheScreenWithoutPause) {
    TestHostOptions options;
    options.dos_version = {2, 0};
    options.environment = {"NO87=emulated"};
    reset_program_state(options);
    testing_host_push_key({'q', 0});
    // Called directly instead of through prepare, because here the end is expected. The NO87 text
    // takes row 1 and ends its line, then the report's own leading line end leaves row 2 empty and
    // puts the message on row 3.
    EXPECT_EQ(exit_code_of(start_program), 0);
    EXPECT_EQ(frame.exit_reason, 0x9800);
    EXPECT_EQ(trimmed_row(1), "emulated");
    EXPECT_EQ(trimmed_row(2), "");
    EXPECT_EQ(trimmed_row(3), "Requires DOS 2.10 or later");
    EXPECT_TRUE(host_key_waiting()) << "nothing may be asked";
}

struct No87Case {
    std::vector<std::string> environment;
    std::string shown;
    bool coprocessor_used;
};

// The name must match exactly, case included, and the first of two settings wins. Leading blanks
// are dropped and trailing ones kept, so "  soft maths " shows as "soft maths ". An empty or blank
// value shows nothing, not even a line end, yet still disables the coprocessor.
TEST_F(StartUp, No87SettingIsShownAndDisablesTheCoprocessor) {
    const No87Case cases[] = {
        {{}, "", true},
        {{"PATH=/bin", "NO87=  soft maths "}, "soft maths \r\n", false},
        {{"NO87=   "}, "", false},
        {{"NO87="}, "", false},
        {{"no87=yes", "No87=yes", "NO87X=yes", "XNO87=yes"}, "", true},
        {{"NO8"}, "", true},
        {{"NO87=first", "NO87=second"}, "first\r\n", false},
    };
    for (const No87Case& c : cases) {
        TestHostOptions options = redirected(false, true);
        options.environment = c.environment;
        SCOPED_TRACE(c.shown);
        ASSERT_FALSE(prepare(options).has_value());
        EXPECT_EQ(testing_host_stream(), c.shown);
        EXPECT_EQ(frame.coprocessor_used, c.coprocessor_used);
    }
}

TEST_F(StartUp, No87TextOnTheScreenIsDrawnAsGlyphsAndTheConsoleStartsBelowIt) {
    TestHostOptions options;
    // A terminal would take these bytes from the escape on as a command to clear the screen; here
    // each must fill a cell like any other character.
    options.environment = {"NO87=a\x1b[2Jb"};
    ASSERT_FALSE(prepare(options).has_value());
    EXPECT_EQ(trimmed_row(1), "a\x1b[2Jb");
    EXPECT_EQ(testing_host_stream(), "");
    EXPECT_EQ(io.cursor_row, 2);
    EXPECT_EQ(io.cursor_column, 1);
}

TEST_F(StartUp, RecordsRedirectionAndSwitchesBreakCheckingOff) {
    const bool cases[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << c[0] << " output " << c[1]);
        ASSERT_FALSE(prepare(redirected(c[0], c[1])).has_value());
        EXPECT_EQ(io.input_redirected, c[0]);
        EXPECT_EQ(io.output_redirected, c[1]);
        EXPECT_FALSE(testing_host_break_checking());
        // The value found before the switch-off, true by prepare's default; the program's end puts
        // it back.
        EXPECT_TRUE(frame.saved_break_checking);
        EXPECT_TRUE(frame.enhanced_keyboard);
        EXPECT_TRUE(io.enhanced_keyboard);  // what line entry reads
        EXPECT_EQ(frame.exit_reason, 0);
        EXPECT_FALSE(io.screen_used);
        EXPECT_EQ(testing_host_stream(), "");
    }
}

TEST_F(StartUp, RealFaultsBecomeRunTimeErrors) {
    ASSERT_FALSE(prepare(redirected(true, true)).has_value());
    // Too large for a 16-bit integer, which the invalid store needs; the other two operations
    // ignore it and take it only to share one signature.
    const Real huge{uint64_t{1} << 63, 100, false};
    struct FaultCase {
        const char* name;
        void (*operation)(Real huge);
        uint16_t error;
    };
    const FaultCase cases[] = {
        {"zero divide", [](Real) { real_divide(real_from_int16(1), real_from_int16(0)); }, 11},
        {"invalid store", [](Real x) { real_store_int16(x); }, 6},
        {"overflow", [](Real) { real_from_decimal(1, 400); }, 6},
    };
    // Makes each fault arrive as a CaughtError instead of ending the program, so one prepare
    // serves all the cases.
    error_catcher = true;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.operation(huge);
            ADD_FAILURE() << "no fault raised";
        } catch (const CaughtError& caught) {
            EXPECT_EQ(caught.number, c.error);
        }
    }
}

}  // namespace
}  // namespace vorline
