/*
 * Sends single codes through put_char, beep and draw_key_row and checks where each ends up: in a
 * screen cell, in the redirected stream or as a bell. The io flags for entry display and typing
 * echo are set by hand, so their effect is tested without a line entry running. The tables call
 * start() for each case before setting flags or the cursor, because screen, stream and cursor
 * carry over from one character to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/io_state.h"
#include "console/screen_output.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"
#include "screen_fixture.h"

namespace vorline {
namespace {

using CharacterTest = ScreenTest;

TEST_F(CharacterTest, RoutingByRedirectionAndEcho) {
    struct Case {
        bool output_redirected;
        bool input_redirected;
        bool typing_echo;
        bool on_screen;
        bool in_stream;
    };
    // Without redirected output the character goes to the screen whatever the other flags say.
    // With it, the stream gets the character unless typing is being echoed: the echo of keyboard
    // input goes to the screen, and the echo of redirected input goes nowhere.
    const Case cases[] = {
        {false, false, false, true, false}, {false, true, true, true, false},
        {true, false, false, false, true},  {true, true, false, false, true},
        {true, false, true, true, false},   {true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "output " << c.output_redirected << ", input "
                                        << c.input_redirected << ", echo " << c.typing_echo);
        start(redirected(c.output_redirected, c.input_redirected));
        io.entry_display_mode = c.typing_echo;
        io.entry_typing_echo = c.typing_echo;
        put_char('A');
        EXPECT_EQ(testing_host_row(1), padded(c.on_screen ? "A" : ""));
        // Only a character drawn on the screen moves this cursor; one sent to the stream leaves it
        // in column 1.
        EXPECT_EQ(io.cursor_column, c.on_screen ? 2 : 1);
        EXPECT_EQ(testing_host_stream(), c.in_stream ? "A" : "");
    }
}

TEST_F(CharacterTest, KeyRowWithRedirectedOutputOnlyDuringConsoleEcho) {
    struct Case {
        bool input_redirected;
        bool typing_echo;
        bool drawn;
    };
    for (const Case& c :
         {Case{false, false, false}, Case{false, true, true}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "input " << c.input_redirected << ", echo " << c.typing_echo);
        start(redirected(true, c.input_redirected));
        // A screen full of # tells a key row that was never drawn from one that was drawn blank.
        fill_screen('#', 0x07);
        io.entry_typing_echo = c.typing_echo;
        // The display is on in every case, so only the redirection and the echo decide whether the
        // row is drawn.
        io.key_display = true;
        draw_key_row();
        EXPECT_EQ(testing_host_row(25).substr(0, 9), c.drawn ? "1       2" : "#########");
        EXPECT_EQ(testing_host_stream(), "");
    }
}

TEST_F(CharacterTest, EntryModeShowsControlCodesAsGlyphsAndEscapes255) {
    io.entry_display_mode = true;
    // Most of these codes would otherwise act, as 7 sounds the bell and 12 clears the screen. Here
    // the eight of them fill columns 1 to 8 and leave the cursor at 9.
    for (uint8_t code : {1, 7, 9, 10, 12, 28, 31, 0}) put_char(code);
    // The length is given because the last code is 0, which would end a plain literal.
    EXPECT_EQ(testing_host_row(1).substr(0, 8), std::string("\x01\x07\x09\x0a\x0c\x1c\x1f\0", 8));
    EXPECT_EQ(testing_host_bells(), 0);
    expect_console_cursor(1, 9);

    // The first 255 only announces the next code: nothing is drawn and the cursor stays at 9. The
    // second one draws a single FFh there and moves on to 10.
    put_char(255);
    expect_console_cursor(1, 9);
    EXPECT_EQ(testing_host_row(1)[8], ' ');
    put_char(255);
    EXPECT_EQ(testing_host_row(1)[8], '\xff');
    EXPECT_EQ(testing_host_row(1)[9], ' ');
    expect_console_cursor(1, 10);

    put_char(13);  // still a line end
    expect_console_cursor(2, 1);

    // With the output redirected the pair reaches the stream as one byte.
    start(redirected(true));
    io.entry_display_mode = true;
    put_char(255);
    put_char(255);
    EXPECT_EQ(testing_host_stream(), "\xff");

    // Outside entry mode 255 is an ordinary character.
    start();
    put_char(255);
    EXPECT_EQ(testing_host_row(1)[0], '\xff');
}

TEST_F(CharacterTest, ControlActionsMoveTheCursor) {
    struct Case {
        int row;
        int column;
        uint8_t code;
        int to_row;
        int to_column;
        const char* row_after;  // the row the cursor started on
    };
    // Tab stops are columns 9, 17 and so on, and the columns passed over are blanked: from 8 one
    // blank, from 73 eight, ending in column 81 with the break still pending. Row 24 is the lowest
    // the cursor reaches, so codes 10 and 31 stay on it. An empty row_after demands an unchanged
    // row; a null one skips the check.
    const Case cases[] = {
        {3, 1, 9, 3, 9, "        "},
        {3, 8, 9, 3, 9, "....... "},
        {3, 9, 9, 3, 17, "........        "},
        {3, 73, 9, 3, 81, nullptr},
        {3, 81, 9, 4, 9, nullptr},  // a full line breaks first
        {3, 5, 10, 4, 1, ""},
        {24, 5, 10, 24, 1, nullptr},
        {10, 5, 11, 1, 1, ""},
        {3, 5, 28, 3, 6, ""},
        {3, 80, 28, 4, 1, ""},
        {24, 80, 28, 24, 80, ""},
        {3, 5, 29, 3, 4, ""},
        {3, 1, 29, 2, 80, ""},
        {1, 1, 29, 1, 1, ""},
        {3, 5, 30, 2, 5, ""},
        {1, 5, 30, 1, 5, ""},
        {3, 5, 31, 4, 5, ""},
        {24, 5, 31, 24, 5, ""},
        {3, 5, 8, 3, 6, "....\x08"},  // no action: shown as its glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "code " << int{c.code} << " at " << c.row << "," << c.column);
        start();
        set_cursor(static_cast<uint8_t>(c.row), static_cast<uint8_t>(c.column));
        // screen_fill counts from 0 and set_cursor from 1, hence the row less one.
        screen_fill(c.row - 1, 0, c.row - 1, 79, '.', 0x07);
        put_char(c.code);
        expect_console_cursor(c.to_row, c.to_column);
        // Column 81 has no cell, so the hardware cursor is expected to stay on column 80 while the
        // console keeps 81.
        expect_hardware_cursor(c.to_row, std::min(c.to_column, 80));
        if (c.row_after != nullptr) {
            std::string expected = std::string(80, '.');
            std::string changed = c.row_after;
            // Only the start of the 80 dots is replaced: "....\x08" expects the glyph in column 5
            // and dots in the rest of the row.
            expected.replace(0, changed.size(), changed);
            EXPECT_EQ(testing_host_row(c.row), expected);
        }
    }
}

TEST_F(CharacterTest, BellSoundsWithoutMovingTheCursor) {
    set_cursor(5, 5);
    put_char(7);
    beep();
    EXPECT_EQ(testing_host_bells(), 2);
    expect_console_cursor(5, 5);
    expect_hardware_cursor(5, 5);
    EXPECT_EQ(testing_host_row(5), blank_row());

    // Direct console output puts the bell into a redirected stream.
    start(redirected(true));
    beep();
    EXPECT_EQ(testing_host_bells(), 0);
    EXPECT_EQ(testing_host_stream(), "\x07");
}

TEST_F(CharacterTest, FormFeedClearsLikeClearScreen) {
    fill_screen('#', 0x1F);
    set_cursor(12, 40);
    put_char(12);
    // Row 25, where the key row is drawn, has to be cleared along with the text above it.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(testing_host_row(row), blank_row());
    expect_console_cursor(1, 1);
}

}  // namespace
}  // namespace vorline
