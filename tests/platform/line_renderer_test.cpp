// The screen as lines of text, for terminals that cannot place the cursor.
#include "platform/line_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace vorline {
namespace {

struct LineRendererTest : ::testing::Test {
    LineRenderer renderer;

    void SetUp() override {
        screen_reset(25, 80);
        line_renderer_start(renderer, true);
    }
    std::string frame() {
        std::string out;
        line_render_frame(renderer, text_screen, true, out);
        return out;
    }
    // Writes text at the cursor as the console does, moving the cursor.
    void put(std::string_view text) {
        for (char c : text) {
            text_screen.cells[text_screen.cursor_row][text_screen.cursor_column++].character =
                static_cast<uint8_t>(c);
        }
    }
    void at(int row, int column) { screen_set_cursor(row, column); }
    void erase_from(int column) {
        for (int c = column; c < 80; ++c)
            text_screen.cells[text_screen.cursor_row][c].character = ' ';
    }
};

TEST_F(LineRendererTest, TextIsWrittenAsItComesWithCrLfBetweenRows) {
    put("Input your wis: ");
    EXPECT_EQ(frame(), "Input your wis: ");  // the prompt's blank too: the cursor is behind it
    put("25");
    EXPECT_EQ(frame(), "25");
    EXPECT_EQ(frame(), "");  // nothing changed, nothing sent
    at(1, 0);
    put("Input your int: ");
    EXPECT_EQ(frame(), "\r\nInput your int: ");
    put("0");
    at(3, 0);  // a blank row between
    put("You will get  22 ac divided to ");
    at(5, 0);
    EXPECT_EQ(frame(), "0\r\n\r\nYou will get  22 ac divided to\r\n\r\n");
}

TEST_F(LineRendererTest, CharactersTakenFromTheEndAreRubbedOut) {
    put("? 12345");
    frame();
    at(0, 5);
    erase_from(5);
    EXPECT_EQ(frame(), "\b \b\b \b");
    at(0, 2);  // Esc
    erase_from(2);
    EXPECT_EQ(frame(), "\b \b\b \b\b \b");
    put("  ");  // typed blanks count, being before the cursor
    EXPECT_EQ(frame(), "  ");
}

TEST_F(LineRendererTest, AChangeInsideTheLineShowsItAgainOnTheNextLine) {
    put("? 12345");
    frame();
    at(0, 2);  // Home: only the cursor moves, which a line cannot show
    EXPECT_EQ(frame(), "");
    put("x");
    EXPECT_EQ(frame(), "\r\n? x2345");
    put("y");
    EXPECT_EQ(frame(), "\r\n? xy345");
}

TEST_F(LineRendererTest, AClearedScreenStartsOnANewLine) {
    put("Input q to exit or a to start again: a");
    at(1, 0);
    frame();
    screen_fill(0, 0, 23, 79, ' ', 0x07);
    at(0, 0);
    put("Input your wis: ");
    EXPECT_EQ(frame(), "\r\nInput your wis: ");
}

TEST_F(LineRendererTest, ScrolledRowsAreNotWrittenAgain) {
    for (int row = 0; row < 24; ++row) {
        at(row, 0);
        put("row " + std::to_string(row));
    }
    frame();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    at(23, 0);
    put("new");
    EXPECT_EQ(frame(), "\r\nnew");
    // Even when the current line scrolled off the top.
    for (int i = 0; i < 30; ++i) screen_scroll_up(0, 0, 23, 79, 0x07);
    at(23, 0);
    put("last");
    // The rows that scrolled in blank above it are blank lines.
    std::string lines;
    for (int i = 0; i < 24; ++i) lines += "\r\n";
    EXPECT_EQ(frame(), lines + "last");
}

TEST_F(LineRendererTest, TheKeyRowAndControlCodesNeverReachTheTerminal) {
    at(24, 0);
    put("1       2       3");  // the labels
    at(0, 0);
    put("\x1b[2J\x07\x01");
    std::string out = frame();
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_EQ(out, "\xe2\x86\x90[2J\xe2\x80\xa2\xe2\x98\xba");

    LineRenderer ascii;
    line_renderer_start(ascii, false);
    std::string plain;
    line_render_frame(ascii, text_screen, true, plain);
    EXPECT_EQ(plain, "?[2J??");
}

}  // namespace
}  // namespace vorline
