/*
 * Drives the console's print operations and compares the outcome with the screen cells, both
 * cursors and the redirected byte stream. The screen tests look at number forms, the rule that
 * moves an item to a new line, and the break that a full line holds back. The stream tests repeat
 * such output with redirection on, where bytes go to the stream and io.stream_column replaces the
 * cursor column. Cases that must not inherit cursor, screen or stream contents call start() before
 * their output.
 */
#include "console/screen_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/dos_console.h"
#include "console/io_state.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"
#include "screen_fixture.h"

namespace vorline {
namespace {

using PrintTest = ScreenTest;

// The trailing blank counts towards the width, so -32768 takes 7 columns and leaves the console
// cursor in column 8.
TEST_F(PrintTest, IntegersShowSignPositionDigitsAndTrailingBlank) {
    struct Case {
        int16_t value;
        std::string shown;
    };
    for (const Case& c : {Case{0, " 0 "}, Case{-5, "-5 "}, Case{7, " 7 "}, Case{32767, " 32767 "},
                          Case{-32768, "-32768 "}, Case{-10, "-10 "}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(display_form(c.value).view(), c.shown);
        start();
        print_integer(c.value, stay_on_line);
        EXPECT_EQ(testing_host_row(1), padded(c.shown));
        expect_console_cursor(1, 1 + static_cast<int>(c.shown.size()));
    }
}

// An item fits if it ends in the last column at the latest. With 80 columns, 74 used plus 7 makes
// 81, so the number goes to row 2 and ends at column 8; 73 plus 7 makes 80, so it stays and leaves
// the cursor at 81.
TEST_F(PrintTest, ItemThatDoesNotFitStartsANewLine) {
    struct Case {
        int columns;
        int already;  // characters on the line before the number
        int row;      // where the number then ends
        int column;
    };
    // The display form of 32767 takes 7 columns.
    for (const Case& c : {Case{80, 74, 2, 8}, Case{80, 73, 1, 81}, Case{80, 0, 1, 8},
                          Case{40, 34, 2, 8}, Case{40, 33, 1, 41}}) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.already << " used");
        start(geometry(25, c.columns));
        put_text(std::string(c.already, 'x'));
        print_integer(32767, stay_on_line);
        expect_console_cursor(c.row, c.column);
        // The cursor stands one past the 7 characters, so their 0-based start is column - 1 - 7.
        EXPECT_EQ(testing_host_row(c.row).substr(c.column - 8, 7), " 32767 ");
        // The console column may be one beyond the edge, 81 of 80; the hardware cursor stays on
        // the last column then.
        expect_hardware_cursor(c.row, std::min(c.column, c.columns));
    }
}

TEST_F(PrintTest, EmptyTextMakesALineEndOnlyWithEndLine) {
    put_text("ab");
    print_text("", stay_on_line);
    expect_console_cursor(1, 3);
    print_text("", end_line);
    expect_console_cursor(2, 1);
    // A line end at column 1 still moves down, which is how a blank line is printed.
    print_text("", end_line);
    expect_console_cursor(3, 1);
    EXPECT_EQ(testing_host_row(2), blank_row());
}

// After exactly 80 characters the console stays on row 1 at column 81. A line end then uses up the
// held break and goes to row 2, not row 3, so a full line is not followed by an unwanted blank
// one.
TEST_F(PrintTest, FullLineDefersTheBreakToTheNextCharacter) {
    struct Case {
        const char* what;
        std::function<void()> action;
        int row;
        int column;
        std::string row_two;
    };
    // The number case ends on row 3 because \" 5 \" does not fit behind column 81, is printed on
    // row 2, and its own end_line moves down once more.
    const Case cases[] = {
        {"new_line", [] { new_line(); }, 2, 1, ""},
        {"end_line after an empty text", [] { print_text("", end_line); }, 2, 1, ""},
        {"empty text", [] { print_text("", stay_on_line); }, 1, 81, ""},
        {"text", [] { print_text("ab", stay_on_line); }, 2, 3, "ab"},
        {"number", [] { print_integer(5, end_line); }, 3, 1, " 5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        print_text(std::string(70, 'x'), stay_on_line);
        print_text("0123456789", stay_on_line);  // exactly the rest of the line
        EXPECT_EQ(testing_host_row(1), std::string(70, 'x') + "0123456789");
        expect_console_cursor(1, 81);
        expect_hardware_cursor(1, 80);

        c.action();
        expect_console_cursor(c.row, c.column);
        EXPECT_EQ(testing_host_row(2), padded(c.row_two));
        EXPECT_EQ(testing_host_row(3), blank_row());
    }
}

TEST_F(PrintTest, LongTextBreaksAtTheRightEdgeOnlyWhenItStartsTheLine) {
    std::string text;
    for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('a' + i % 26));

    print_text(text, stay_on_line);
    EXPECT_EQ(testing_host_row(1), text.substr(0, 80));
    EXPECT_EQ(testing_host_row(2), text.substr(80, 80));
    EXPECT_EQ(testing_host_row(3), padded(text.substr(160)));
    // 200 characters are 80 + 80 + 40, so the third row holds 40 and the cursor follows at 41.
    expect_console_cursor(3, 41);

    // Behind other characters it does not fit and starts the next line first.
    start();
    put_text("ab");
    print_text(text, stay_on_line);
    EXPECT_EQ(testing_host_row(1), padded("ab"));
    EXPECT_EQ(testing_host_row(2), text.substr(0, 80));
    // The same three rows of text, one lower because \"ab\" keeps row 1 to itself.
    expect_console_cursor(4, 41);

    // 256 characters or more never fit, though the stream has no right edge.
    start(redirected(true));
    put_text("ab");
    print_text(std::string(300, 'y'), stay_on_line);
    EXPECT_EQ(testing_host_stream(), "ab\r\n" + std::string(300, 'y'));
}

TEST_F(PrintTest, WholeTextGivesTheSameScreenAsCharacterByCharacter) {
    struct Case {
        int row;
        int column;
        std::string text;
    };
    const Case cases[] = {
        {1, 1, "Protection = "},
        {5, 71, "0123456789"},     // ends in the last column
        {5, 72, "0123456789"},     // one beyond: breaks at the edge
        {24, 75, "0123456789"},    // and scrolls
        {3, 81, "ab"},             // the line is already full
        {3, 10, "a\tb"},           // a control code
        {3, 10, "\xff\x80 \xb0"},  // high codes are ordinary characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " " << c.text);
        // Runs one case on a fresh screen and returns all that output can alter: characters,
        // attributes, the whole of io and the hardware cursor. Comparing the two results catches a
        // difference even where no expected value is written down.
        auto run = [&](bool whole) {
            start();
            // Background and text attribute differ, so a cell that was written, one left alone and
            // one blanked by a scroll can be told apart.
            fill_screen('.', 0x1F);
            io.text_attribute = 0x4E;
            set_cursor(static_cast<uint8_t>(c.row), static_cast<uint8_t>(c.column));
            if (whole) {
                put_text(c.text);
            } else {
                for (char ch : c.text) put_char(static_cast<uint8_t>(ch));
            }
            std::string cells;
            for (int row = 0; row < 25; ++row) {
                for (int column = 0; column < 80; ++column) {
                    cells.push_back(static_cast<char>(text_screen.cells[row][column].character));
                    cells.push_back(static_cast<char>(text_screen.cells[row][column].attribute));
                }
            }
            return std::make_tuple(cells, io, text_screen.cursor_row, text_screen.cursor_column);
        };
        auto by_character = run(false);
        EXPECT_TRUE(run(true) == by_character);
    }
}

// The prompt's 16 characters leave the hardware cursor in column 17, and the DOS output lands
// there. It follows the hardware cursor, so after a full line it overwrites column 80 instead of
// starting row 5.
TEST_F(PrintTest, DosOutputStartsWhereTheConsoleCursorStands) {
    print_text("Input your wis: ", stay_on_line);
    dos_direct_output('X');
    EXPECT_EQ(testing_host_row(1), padded("Input your wis: X"));

    start();
    set_cursor(4, 1);
    put_text(std::string(80, '-'));
    dos_direct_output('Y');  // the hardware cursor stayed on the last column
    EXPECT_EQ(testing_host_row(4), std::string(79, '-') + "Y");
}

using StreamTest = ScreenTest;

TEST_F(StreamTest, RedirectedOutputWritesPlainBytesWithCrLf) {
    start(redirected(true));
    // Marks the screen so that a character reaching it in spite of the redirection would show in
    // row 1.
    fill_screen('#', 0x07);
    print_text("Protection = ", stay_on_line);
    print_integer(5, end_line);
    EXPECT_EQ(testing_host_stream(), "Protection =  5 \r\n");
    EXPECT_EQ(testing_host_row(1), std::string(80, '#'));

    put_text("ab");
    // Clearing acts on the screen even when output is redirected: the stream gets no bytes and its
    // column stays at 3, behind \"ab\".
    clear_screen(ClearSelector::text_window_and_key_row);
    EXPECT_EQ(testing_host_stream(), "Protection =  5 \r\nab");
    EXPECT_EQ(io.stream_column, 3);
    EXPECT_EQ(testing_host_row(1), blank_row());
    EXPECT_EQ(testing_host_row(25), blank_row());
}

TEST_F(StreamTest, BytesAndStreamColumn) {
    struct Case {
        std::string sent;
        std::string written;
        int stream_column;
    };
    // A zero byte is neither written nor counted; its text is built with a length because a plain
    // literal would end there. CR and LF each become a full CR LF, so \"\\r\\n\" gives two line
    // ends. The column starts at 1 and stops at 255, as the 300 characters show.
    const Case cases[] = {
        {std::string("a\0b", 3), "ab", 3},
        {"ab\r", "ab\r\n", 1},
        {"ab\n", "ab\r\n", 1},
        {"\r\n", "\r\n\r\n", 1},
        {"a\tb\x07\x0c", "a\tb\x07\x0c", 3},  // control codes do not advance the column
        {"\xff\xfe", "\xff\xfe", 3},
        {"Redo from\x01start", "Redo from\x01start", 15},  // past the first eight bytes
        {"\x01"
         "bcdefghijklmnopq",
         "\x01"
         "bcdefghijklmnopq",
         17},  // in the first eight only
        {"twelve bytes\r"
         "ab",
         "twelve bytes\r\nab", 3},
        {std::string(300, 'x'), std::string(300, 'x'), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sent));
        start(redirected(true));
        for (char ch : c.sent) put_char(static_cast<uint8_t>(ch));
        EXPECT_EQ(testing_host_stream(), c.written);
        EXPECT_EQ(io.stream_column, c.stream_column);
        // Byte 7 goes into the stream as data and must not ring the bell as well.
        EXPECT_EQ(testing_host_bells(), 0);
        // A whole text gives the same.
        start(redirected(true));
        put_text(c.sent);
        EXPECT_EQ(testing_host_stream(), c.written);
        EXPECT_EQ(io.stream_column, c.stream_column);
    }
}

TEST_F(StreamTest, FitRuleCountsStreamColumnsAndNoRightEdge) {
    start(redirected(true));
    print_text(std::string(100, 'x'), stay_on_line);
    EXPECT_EQ(testing_host_stream(), std::string(100, 'x'));
    print_text("ab", stay_on_line);
    EXPECT_EQ(testing_host_stream(), std::string(100, 'x') + "\r\nab");

    start(redirected(true));
    put_text(std::string(74, 'x'));
    print_integer(32767, end_line);
    EXPECT_EQ(testing_host_stream(), std::string(74, 'x') + "\r\n 32767 \r\n");
}

// A counter that wrapped at 256 would stand at 301 - 256 = 45 after 300 characters, and \"ab\"
// would seem to fit on the same line.
TEST_F(StreamTest, VeryLongLineStillEndsBeforeTheNextItem) {
    // The column counter stops at its top instead of wrapping back to the start.
    start(redirected(true));
    put_text(std::string(300, 'x'));
    print_text("ab", stay_on_line);
    EXPECT_EQ(testing_host_stream(), std::string(300, 'x') + "\r\nab");
}

}  // namespace
}  // namespace vorline
