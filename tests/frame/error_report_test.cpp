/*
 * Checks what the program leaves behind when a run-time error or a break ends it: the exact report
 * bytes, the screen rows, both cursors and the exit reason. A test first calls prepare, which
 * resets the program state and runs the start-up, then sets a location or prints text, and runs
 * the failing call inside exit_code_of, which turns the thrown end into an exit code. At least one
 * handle is redirected in these runs, which keeps the pause for a key out of the expected rows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calculator/dialogue_calls.h"
#include "console/screen_output.h"
#include "errors/messages.h"
#include "frame_fixture.h"
#include "platform/machine/text_screen.h"

namespace vorline {
namespace {

using ErrorReport = FrameTest;
using CriticalErrorMapping = FrameTest;

struct ReportCase {
    ErrorLocation location;
    // Raised as the error and expected back whole in frame.exit_reason: 0x1039 stays 0x1039,
    // although its text is that of error 57 (0x39).
    uint16_t number;
    std::string bytes;
};

// The numbers sit on both sides of a limit: 0x97FF still gets the module and address, while 0x9800
// and 0x9801 get the bare message although a location is set.
TEST_F(ErrorReport, ExactBytesInTheRedirectedStream) {
    const ReportCase cases[] = {
        {dialogue_start_location, 62,
         "\r\nInput past end of file in module VORLINE  at address 0B2E:0010\r\n"},
        {{0x00AF, 0x0001}, 6, "\r\nOverflow in module VORLINE  at address 00AF:0001\r\n"},
        {{0xFFFF, 0xF00A},
         0x1039,
         "\r\nDevice I/O error in module VORLINE  at address FFFF:F00A\r\n"},
        {{0, 0}, 1, "\r\nUnprintable error in module VORLINE  at address 0000:0000\r\n"},
        {{0x1234, 0xABCD},
         0x8000,
         "\r\nRedo from start in module VORLINE  at address 1234:ABCD\r\n"},
        {{0x1234, 0xABCD},
         0x97FF,
         "\r\nUnprintable error in module VORLINE  at address 1234:ABCD\r\n"},
        {{0x1234, 0xABCD}, 0x9800, "\r\nRequires DOS 2.10 or later\r\n"},
        {{0x1234, 0xABCD}, 0x9801, "\r\nUnprintable error\r\n"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_FALSE(prepare(redirected(false, true)).has_value());
        // Must come after prepare, which sets the location to dialogue_start_location.
        set_error_location(c.location);
        EXPECT_EQ(exit_code_of([&] { raise_error(c.number); }), 0);
        EXPECT_EQ(testing_host_stream(), c.bytes);
        EXPECT_EQ(frame.exit_reason, c.number);
        EXPECT_FALSE(screen_shows("Unprintable")) << "the report belongs in the stream";
    }
}

TEST_F(ErrorReport, EachDialogueCallHasItsOwnLocation) {
    const DialogueCall calls[] = {DialogueCall::clear_screen, DialogueCall::wis_input,
                                  DialogueCall::int_input, DialogueCall::print_results,
                                  DialogueCall::answer_input};
    // A set drops duplicates, so two calls sharing an address would leave fewer entries than there
    // are calls.
    std::set<std::string> addresses;
    for (DialogueCall call : calls) {
        ASSERT_FALSE(prepare(redirected(true, true)).has_value());
        mark_dialogue_call(call);
        exit_code_of([] { raise_error(62); });
        const std::string& stream = testing_host_stream();
        size_t at = stream.find(" at address ");
        ASSERT_NE(at, std::string::npos);
        // The searched text is 12 characters long, so this keeps what follows it, such as
        // 0B2E:0010 and the line end.
        addresses.insert(stream.substr(at + 12));
    }
    EXPECT_EQ(addresses.size(), std::size(calls));
}

// The report opens with a line end wherever the cursor stands. With stay_on_line the prompt holds
// row 1 and the report lands on row 2; with end_line the cursor is already at the start of row 2,
// so that row stays empty and the report lands on row 3.
TEST_F(ErrorReport, StartsWithALineEndEvenAtColumnOne) {
    struct ScreenCase {
        LineEnd end;
        int report_row;
    };
    for (ScreenCase c : {ScreenCase{stay_on_line, 2}, ScreenCase{end_line, 3}}) {
        SCOPED_TRACE(c.report_row);
        ASSERT_FALSE(prepare(redirected(true, false)).has_value());
        clear_screen(ClearSelector::text_window_and_key_row);
        print_text("Input your wis: ", c.end);
        exit_code_of([] { raise_error(62); });
        EXPECT_EQ(trimmed_row(1), "Input your wis:");
        if (c.report_row == 3) {
            EXPECT_EQ(trimmed_row(2), "") << "an empty line comes first";
        }
        EXPECT_EQ(trimmed_row(c.report_row),
                  "Input past end of file in module VORLINE  at address 0B2E:0010");
        EXPECT_EQ(trimmed_row(c.report_row + 1), "");
        EXPECT_EQ(io.cursor_row, c.report_row + 1);
        EXPECT_EQ(io.cursor_column, 1);
        // One less than io.cursor_row: after a report on row 2 the console holds 3 and the text
        // screen 2.
        EXPECT_EQ(text_screen.cursor_row, c.report_row);
        EXPECT_EQ(testing_host_stream(), "");
    }
}

TEST_F(ErrorReport, AtTheBottomOfTheWindowTheConsoleFollowsDosOntoTheLastRow) {
    ASSERT_FALSE(prepare(redirected(true, false)).has_value());
    clear_screen(ClearSelector::text_window_and_key_row);
    // The report's two line ends need one row more than is left below row 24, so the screen
    // scrolls once: the prompt moves up to row 23, the report ends on row 24 and row 25 is empty.
    set_cursor(24, 1);
    print_text("Input your wis: ", stay_on_line);
    exit_code_of([] { raise_error(62); });
    EXPECT_EQ(trimmed_row(23), "Input your wis:");
    EXPECT_EQ(trimmed_row(24), "Input past end of file in module VORLINE  at address 0B2E:0010");
    EXPECT_EQ(trimmed_row(25), "");
    // The row left for whatever comes next is the empty one, not the report.
    EXPECT_EQ(io.cursor_row, 25);
    EXPECT_EQ(text_screen.cursor_row, 24);
}

TEST_F(ErrorReport, BreakStandsRightBehindTheEntryWithoutLineEnds) {
    for (bool output_redirected : {false, true}) {
        SCOPED_TRACE(output_redirected);
        ASSERT_FALSE(prepare(redirected(true, output_redirected)).has_value());
        clear_screen(ClearSelector::text_window_and_key_row);
        print_text("Input your wis: 12", stay_on_line);
        // The break mark must follow the entry to the same place, stream or screen, so that both
        // read as one line.
        EXPECT_EQ(exit_code_of(report_break), 0);
        EXPECT_EQ(frame.exit_reason, 0x800D);
        if (output_redirected) {
            EXPECT_EQ(testing_host_stream(), "Input your wis: 12*Break*");
            EXPECT_EQ(trimmed_row(1), "");
        } else {
            EXPECT_EQ(trimmed_row(1), "Input your wis: 12*Break*");
            EXPECT_EQ(trimmed_row(2), "");
        }
    }
}

TEST_F(ErrorReport, CaughtErrorsAreHandedOverAndNothingElse) {
    ASSERT_FALSE(prepare(redirected(false, true)).has_value());
    // With this set, raise_error throws CaughtError instead of reporting and ending the program.
    // An end would throw TestProgramEnded, which the try below does not catch, so the test would
    // fail.
    error_catcher = true;
    try {
        raise_error(6);
        ADD_FAILURE() << "raise_error returned";
    } catch (const CaughtError& caught) {
        EXPECT_EQ(caught.number, 6);
    }
    EXPECT_EQ(testing_host_stream(), "");
    EXPECT_EQ(frame.exit_reason, 0);
    EXPECT_FALSE(testing_host_break_checking()) << "the program must go on";
}

TEST_F(ErrorReport, FailingInputReportsItsDeviceError) {
    ASSERT_FALSE(prepare(redirected(true, true)).has_value());
    exit_code_of([] { raise_input_failure(HostError::other); });
    EXPECT_EQ(testing_host_stream(),
              "\r\nDevice I/O error in module VORLINE  at address 0B2E:0010\r\n");
}

TEST_F(CriticalErrorMapping, HostErrorsToRunTimeErrors) {
    const std::pair<HostError, uint16_t> cases[] = {
        {HostError::access_denied, 70}, {HostError::no_device, 68}, {HostError::timed_out, 24},
        {HostError::other, 57},         {HostError::none, 57},
    };
    for (auto [host_error, error] : cases) {
        EXPECT_EQ(critical_error_mapping(host_error), error)
            << "host error " << static_cast<int>(host_error);
        // Each mapped number needs a message, or its report would read "Unprintable error" as it
        // does for number 1.
        EXPECT_TRUE(find_message(error).has_value());
    }
}

TEST_F(CriticalErrorMapping, AFailureWithoutAKindIsADeviceError) {
    ASSERT_FALSE(prepare(redirected(true, true)).has_value());
    exit_code_of([] { raise_input_failure(HostError::none); });
    EXPECT_NE(testing_host_stream().find("Device I/O error"), std::string::npos);
}

}  // namespace
}  // namespace vorline
