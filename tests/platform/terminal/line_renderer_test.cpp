// The screen as lines of text, for terminals that cannot place the cursor.
#include "platform/terminal/line_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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

// An entry longer than a row, as line entry lays it out: the prompt and the
// text from a row's start, wrapping at the screen's width.
struct WrappedEntry {
    std::string prompt = "Input your wis: ";
    std::string text;
    size_t cursor = 0;  // in text
    int row = 2;        // the prompt's

    void show() const {
        screen_fill(row, 0, row + 3, 79, ' ', 0x07);
        std::string all = prompt + text;
        for (size_t i = 0; i < all.size(); ++i) {
            text_screen.cells[row + static_cast<int>(i / 80)][i % 80].character =
                static_cast<uint8_t>(all[i]);
        }
        size_t at = prompt.size() + cursor;
        screen_set_cursor(row + static_cast<int>(at / 80), static_cast<int>(at % 80));
    }
};

// A terminal read back: libvterm, 80 columns (a wrap pending on the last
// one) or wider.
struct ReadBack {
    VTerm* vt;
    VTermScreen* screen;
    int columns;
    explicit ReadBack(int width) : vt(vterm_new(25, width)), columns(width) {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~ReadBack() { vterm_free(vt); }
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;
    void write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }
    std::string row(int at) const {
        std::string line;
        for (int c = 0; c < columns; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{at, c}, &cell);
            line.push_back(cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]));
        }
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
};

std::string screen_row(int row) {
    std::string text;
    for (int c = 0; c < 80; ++c)
        text.push_back(static_cast<char>(text_screen.cells[row][c].character));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The terminal's line is the screen's cursor row, its cursor at the
// screen's cursor: what a screen reader takes for the entry and its place.
void expect_line_is_cursor_row(const ReadBack& terminal, const std::string& sent) {
    VTermPos cursor = terminal.cursor();
    EXPECT_EQ(terminal.row(cursor.row), screen_row(text_screen.cursor_row))
        << "sent " << ::testing::PrintToString(sent);
    EXPECT_EQ(cursor.col, text_screen.cursor_column) << "sent " << ::testing::PrintToString(sent);
}

// Typing a wrapped entry, then Home, a digit and End, and the other moves
// across its rows: on a terminal of 80 columns the row that fills them
// leaves the cursor on the last column with a wrap pending, and BS from
// there would land one column short (the 63 BS). Each move shows
// the row the cursor goes to, the cursor in place.
TEST_F(LineRendererTest, AWrappedEntryIsRightOnTheLinesAfterEveryEditAndMove) {
    for (int width : {80, 100}) {
        SCOPED_TRACE(std::to_string(width) + " columns");
        screen_reset(25, 80);
        line_renderer_start(renderer, true, LastColumnCursor::uncertain);
        ReadBack terminal(width);
        WrappedEntry entry;
        entry.show();
        terminal.write(update());
        auto step = [&](const char* what) {
            SCOPED_TRACE(what);
            entry.show();
            std::string sent = update();
            EXPECT_EQ(sent.find_first_of("\x1b\a"), std::string::npos);
            terminal.write(sent);
            expect_line_is_cursor_row(terminal, sent);
        };
        for (char c : std::string(50, '1') + " " + std::string(49, '2')) {
            entry.text.insert(entry.cursor++, 1, c);
            step("typed");
        }
        entry.cursor = 0;
        step("Home");
        entry.text[0] = '9';
        ++entry.cursor;
        step("9");
        entry.cursor = entry.text.size();
        step("End");
        entry.cursor = 80 - entry.prompt.size();
        step("to the second row's start");
        --entry.cursor;
        step("Left, back to the first row's last column");
        ++entry.cursor;
        step("Right, to the second row");
        entry.cursor = 30;
        entry.text.insert(entry.cursor++, 1, 'x');
        step("an insert on the first row");
        entry.text.erase(--entry.cursor, 1);
        step("Backspace there");
        entry.text.erase(entry.cursor, 1);
        step("Del there");
        entry.cursor = entry.text.size();
        step("End");
        // Backspace until the first row is full no more.
        while (entry.prompt.size() + entry.text.size() > 78) {
            entry.text.erase(--entry.cursor, 1);
            step("Backspace");
        }
        // On to the second row again, and back: the first row's end is
        // rubbed out from the last column.
        entry.text += "345";
        entry.cursor = entry.text.size();
        step("typed on");
        entry.cursor = 5;
        step("Left to the first row");
        entry.text.erase(entry.text.size() - 1);
        step("its end taken away");
        entry.text.erase(entry.text.size() - 1);
        step("and again");

        // Enter: the entry's rows as lines, in order, at last.
        std::vector<std::string> rows = {screen_row(entry.row), screen_row(entry.row + 1)};
        screen_set_cursor(entry.row + 2, 0);
        terminal.write(update());
        VTermPos cursor = terminal.cursor();
        ASSERT_GE(cursor.row, 2);
        EXPECT_EQ(terminal.row(cursor.row - 2), rows[0]);
        EXPECT_EQ(terminal.row(cursor.row - 1), rows[1]);
    }
}

// Random edits and moves in an entry of up to three rows: after every one
// the terminal's line is the cursor's row, the cursor in place.
TEST_F(LineRendererTest, RandomEditsOfAWrappedEntryKeepTheLineTheCursorsRow) {
    std::mt19937 random(37);
    for (int width : {80, 81}) {
        SCOPED_TRACE(std::to_string(width) + " columns");
        screen_reset(25, 80);
        line_renderer_start(renderer, true, LastColumnCursor::uncertain);
        ReadBack terminal(width);
        WrappedEntry entry;
        for (int n = 0; n < 4000; ++n) {
            switch (random() % 10) {
                case 0:
                case 1:
                case 2:
                    if (entry.text.size() < 200)
                        entry.text.insert(entry.cursor++, 1, "ab 12"[random() % 5]);
                    break;
                case 3:
                    if (entry.cursor < entry.text.size()) entry.text[entry.cursor++] = 'o';
                    break;
                case 4:
                    if (entry.cursor > 0) entry.text.erase(--entry.cursor, 1);
                    break;
                case 5:
                    if (entry.cursor < entry.text.size()) entry.text.erase(entry.cursor, 1);
                    break;
                case 6:
                case 7:
                    entry.cursor = random() % (entry.text.size() + 1);
                    break;
                case 8:
                    entry.cursor = random() % 2 == 0 ? 0 : entry.text.size();
                    break;
                case 9:
                    if (random() % 20 == 0) {
                        entry.text.clear();
                        entry.cursor = 0;
                    }
                    break;
            }
            entry.show();
            std::string sent = update();
            terminal.write(sent);
            expect_line_is_cursor_row(terminal, sent);
            if (::testing::Test::HasFailure()) {
                FAIL() << "step " << n << ", text " << entry.text.size() << ", cursor "
                       << entry.cursor;
            }
        }
    }
}

}  // namespace
}  // namespace vorline
