// The screen as lines of text, for terminals that cannot place the cursor.
#include "platform/terminal/line_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <string_view>

#include "platform/machine/text_screen.h"

namespace vorline {
namespace {

struct LineRendererTest : ::testing::Test {
    LineRenderer renderer;
    std::string before_erase;  // written by the updates before clears and scrolls

    static LineRendererTest* current;

    // As the terminal host wires it: what a clear or scroll takes away is
    // written first, the cursor left out, and scrolls move what was seen.
    void SetUp() override {
        screen_reset(25, 80);
        line_renderer_start(renderer, true);
        current = this;
        set_screen_listener({
            .before_erase =
                [] {
                    line_render_update(current->renderer, text_screen, false,
                                       current->before_erase);
                },
            .scrolled =
                [](int top, int left, int bottom, int right) {
                    line_renderer_note_scroll(current->renderer, text_screen, top, left, bottom,
                                              right);
                },
        });
    }
    void TearDown() override { set_screen_listener({}); }

    // An update at a wait, after those before erases since the last.
    std::string update() {
        std::string out = std::move(before_erase);
        before_erase.clear();
        line_render_update(renderer, text_screen, true, out);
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

LineRendererTest* LineRendererTest::current = nullptr;

TEST_F(LineRendererTest, TextIsWrittenAsItComesWithCrLfBetweenRows) {
    put("Input your wis: ");
    EXPECT_EQ(update(), "Input your wis: ");  // the prompt's blank too: the cursor is behind it
    put("25");
    EXPECT_EQ(update(), "25");
    EXPECT_EQ(update(), "");  // nothing changed, nothing sent
    at(1, 0);
    put("Input your int: ");
    EXPECT_EQ(update(), "\r\nInput your int: ");
    put("0");
    at(3, 0);  // a blank row between
    put("You will get  22 ac divided to ");
    at(5, 0);
    EXPECT_EQ(update(), "0\r\n\r\nYou will get  22 ac divided to\r\n\r\n");
}

TEST_F(LineRendererTest, CharactersTakenFromTheEndAreRubbedOut) {
    put("? 12345");
    update();
    at(0, 5);
    erase_from(5);
    EXPECT_EQ(update(), "\b \b\b \b");
    at(0, 2);  // Esc
    erase_from(2);
    EXPECT_EQ(update(), "\b \b\b \b\b \b");
    put("  ");  // typed blanks count, being before the cursor
    EXPECT_EQ(update(), "  ");
}

TEST_F(LineRendererTest, AChangeInsideTheLineShowsItAgainOnTheNextLine) {
    put("? 12345");
    update();
    at(0, 2);  // Home: the terminal's cursor goes back to the entry's start
    EXPECT_EQ(update(), "\b\b\b\b\b");
    put("x");
    EXPECT_EQ(update(), "\r\n? x2345\b\b\b\b");
    put("y");
    EXPECT_EQ(update(), "\r\n? xy345\b\b\b");
}

// Keys that only move the cursor within an entry move the terminal's cursor
// there and write nothing else: back by BS, on by what the line shows.
TEST_F(LineRendererTest, TheTerminalsCursorFollowsTheEntrysCursorAlongTheLine) {
    put("? 12345");
    update();
    struct Step {
        const char* key;
        int column;
        std::string sent;
    } steps[] = {
        {"Left", 6, "\b"},  {"Ctrl-Left", 2, "\b\b\b\b"}, {"Right", 3, "1"},
        {"End", 7, "2345"}, {"End again", 7, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        at(0, step.column);
        EXPECT_EQ(update(), step.sent);
    }
    // From within the line, Del takes the last character away at the end.
    at(0, 6);
    update();
    erase_from(6);
    EXPECT_EQ(update(), "5\b \b");
}

TEST_F(LineRendererTest, AClearedScreenStartsOnANewLine) {
    put("Input q to exit or a to start again: a");
    at(1, 0);
    update();
    screen_fill(0, 0, 23, 79, ' ', 0x07);
    at(0, 0);
    put("Input your wis: ");
    EXPECT_EQ(update(), "\r\nInput your wis: ");
}

TEST_F(LineRendererTest, ScrolledRowsAreNotWrittenAgain) {
    for (int row = 0; row < 24; ++row) {
        at(row, 0);
        put("row " + std::to_string(row));
    }
    update();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    at(23, 0);
    put("new");
    EXPECT_EQ(update(), "\r\nnew");
    // Even when the current line scrolled off the top.
    for (int i = 0; i < 30; ++i) screen_scroll_up(0, 0, 23, 79, 0x07);
    at(23, 0);
    put("last");
    // The rows that scrolled in blank above it are blank lines.
    std::string lines;
    for (int i = 0; i < 24; ++i) lines += "\r\n";
    EXPECT_EQ(update(), lines + "last");
}

TEST_F(LineRendererTest, TheKeyRowAndControlCodesNeverReachTheTerminal) {
    at(24, 0);
    put("1       2       3");  // the labels
    at(0, 0);
    put("\x1b[2J\x07\x01");
    std::string out = update();
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_EQ(out, "\xe2\x86\x90[2J\xe2\x80\xa2\xe2\x98\xba");

    LineRenderer ascii;
    line_renderer_start(ascii, false);
    std::string plain;
    line_render_update(ascii, text_screen, true, plain);
    EXPECT_EQ(plain, "?[2J??");
}

// Random typing, rubbing out, edits inside the row, new rows and clears:
// after every update a terminal that only knows CR, LF and BS shows, on the
// line its cursor is on, the screen's cursor row up to the cursor.
TEST_F(LineRendererTest, TheTerminalsLineIsAlwaysTheCursorsRow) {
    std::mt19937 random(77);
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    VTermScreen* vscreen = vterm_obtain_screen(vt);
    vterm_screen_reset(vscreen, 1);
    for (int step = 0; step < 3000; ++step) {
        int row = text_screen.cursor_row;
        int column = text_screen.cursor_column;
        int end = 79;
        while (end >= 0 && text_screen.cells[row][end].character == ' ') --end;
        switch (random() % 8) {
            case 0:
            case 1:
            case 2:  // a character at the cursor
                if (column < 79) put(std::string(1, static_cast<char>("ab c1"[random() % 5])));
                break;
            case 3:  // Backspace at the end
                if (column > 0 && column > end) {
                    at(row, column - 1);
                    erase_from(column - 1);
                }
                break;
            case 4:  // a move inside the row
                at(row, static_cast<int>(random() % (end + 2)));
                break;
            case 5:  // an insert inside the row
                if (end < 78 && column <= end) {
                    for (int c = end + 1; c > column; --c) {
                        text_screen.cells[row][c] = text_screen.cells[row][c - 1];
                    }
                    put("i");
                }
                break;
            case 6:  // Enter: the next row, scrolling at the bottom
                if (row == 23) {
                    screen_scroll_up(0, 0, 23, 79, 0x07);
                    at(23, 0);
                } else {
                    at(row + 1, 0);
                }
                put("? ");
                break;
            case 7:
                if (random() % 10 == 0) {
                    screen_fill(0, 0, 23, 79, ' ', 0x07);
                    at(24, 0);  // the key row is drawn while the cursor is there
                    screen_fill(24, 0, 24, 79, ' ', 0x07);
                    at(0, 0);
                    put("? ");
                }
                break;
        }
        std::string out = update();
        ASSERT_EQ(out.find_first_of("\x1b\a"), std::string::npos);
        vterm_input_write(vt, out.data(), out.size());

        VTermPos cursor{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
        std::string line;
        for (int c = 0; c < 80; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(vscreen, VTermPos{cursor.row, c}, &cell);
            line.push_back(cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]));
        }
        std::string want;
        for (int c = 0; c < 80; ++c) {
            want.push_back(
                static_cast<char>(text_screen.cells[text_screen.cursor_row][c].character));
        }
        int shown = static_cast<int>(renderer.shown.size());
        ASSERT_EQ(line.substr(0, shown), want.substr(0, shown)) << "step " << step;
        ASSERT_EQ(line.find_first_not_of(' ', shown), std::string::npos) << "step " << step;
        ASSERT_EQ(want.find_first_not_of(' ', shown), std::string::npos)
            << "step " << step << " row " << text_screen.cursor_row << " line row " << renderer.row
            << " [" << want << "] sent " << ::testing::PrintToString(out);
        ASSERT_EQ(cursor.col, static_cast<int>(renderer.column)) << "step " << step;
        ASSERT_EQ(renderer.column, std::min<size_t>(text_screen.cursor_column, shown))
            << "step " << step;
        ASSERT_GE(shown, std::min(text_screen.cursor_column, 80)) << "step " << step;
    }
    vterm_free(vt);
}

}  // namespace
}  // namespace vorline
