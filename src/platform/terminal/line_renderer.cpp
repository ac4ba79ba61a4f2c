#include "platform/terminal/line_renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/terminal_glyphs.h"

namespace vorline {

namespace {

// The key row, the screen's last, stays off the lines.
int text_rows(const TextScreen& screen) {
    return std::max(screen.rows - 1, 1);
}

bool row_changed(const LineRenderer& r, const TextScreen& screen, int row) {
    for (int column = 0; column < screen.columns; ++column) {
        if (drawn_character(screen.cells[row][column].character, r.utf8) != r.seen[row][column]) {
            return true;
        }
    }
    return false;
}

// The row's drawn codes up to its last non-blank, or up to the cursor when
// that stands further right (behind a prompt's blank, behind typed blanks).
std::string row_text(const LineRenderer& r, const TextScreen& screen, int row, int cursor_column) {
    int end = screen.columns;
    while (end > 0 && drawn_character(screen.cells[row][end - 1].character, r.utf8) == ' ') --end;
    end = std::max(end, std::min(cursor_column, screen.columns));
    std::string text;
    for (int column = 0; column < end; ++column) {
        text.push_back(
            static_cast<char>(drawn_character(screen.cells[row][column].character, r.utf8)));
    }
    return text;
}

bool row_blank(const LineRenderer& r, const TextScreen& screen, int row) {
    return row_text(r, screen, row, 0).empty();
}

void new_line(LineRenderer& r, int row, std::string& out) {
    out += "\r\n";
    r.row = row;
    r.shown.clear();
}

// Brings the current line to text.
void update_line(LineRenderer& r, const std::string& text, std::string& out) {
    size_t common = std::min(r.shown.size(), text.size());
    if (r.shown.compare(0, common, text, 0, common) != 0) {
        new_line(r, r.row, out);
        common = 0;
    }
    for (size_t i = r.shown.size(); i > text.size(); --i) out += "\b \b";
    for (size_t i = common; i < text.size(); ++i) {
        append_glyph(out, r.utf8, static_cast<uint8_t>(text[i]));
    }
    r.shown = text;
}

void remember(LineRenderer& r, const TextScreen& screen) {
    for (int row = 0; row < text_rows(screen); ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            r.seen[row][column] = drawn_character(screen.cells[row][column].character, r.utf8);
        }
    }
}

}  // namespace

void line_renderer_start(LineRenderer& renderer, bool utf8) {
    renderer.utf8 = utf8;
    renderer.row = 0;
    renderer.written = false;
    renderer.shown.clear();
    std::memset(renderer.seen, ' ', sizeof renderer.seen);
}

void line_renderer_note_scroll(LineRenderer& r, const TextScreen& screen, int top, int left,
                               int bottom, int right) {
    // A scroll of part of the width moves no whole line: the cells tell.
    if (left != 0 || right != screen.columns - 1) return;
    bottom = std::min(bottom, text_rows(screen) - 1);
    if (top > bottom) return;
    for (int row = top; row < bottom; ++row) {
        std::memcpy(r.seen[row], r.seen[row + 1], sizeof r.seen[row]);
    }
    std::memset(r.seen[bottom], ' ', sizeof r.seen[bottom]);
    if (r.row >= top && r.row <= bottom) r.row = r.row > top ? r.row - 1 : -1;
}

void line_render_update(LineRenderer& r, const TextScreen& screen, bool follow_cursor,
                        std::string& out) {
    const int rows = text_rows(screen);
    // Between waits the cursor may stand anywhere (on the key row while it
    // is drawn): then the current line only grows.
    const int cursor = follow_cursor ? std::clamp(screen.cursor_row, 0, rows - 1) : -1;
    int first_changed = -1;
    int last_changed = -1;  // the last that changed and shows something
    for (int row = 0; row < rows; ++row) {
        if (!row_changed(r, screen, row)) continue;
        if (first_changed < 0) first_changed = row;
        if (!row_blank(r, screen, row)) last_changed = row;
    }
    if (!r.written) {
        // The first line is the first row that shows something, wherever
        // the cursor stood before.
        if (last_changed < 0) {
            remember(r, screen);
            return;
        }
        r.written = true;
        r.row = first_changed;
        while (row_blank(r, screen, r.row)) ++r.row;
    } else if (first_changed >= 0 && first_changed < r.row) {
        // What the terminal already shows cannot change: start again below it.
        new_line(r, first_changed, out);
    }
    const int last = std::max({cursor, r.row, last_changed});

    for (int row = std::max(r.row, 0); row <= last; ++row) {
        if (row > r.row) new_line(r, row, out);
        int end = row == cursor   ? screen.cursor_column
                  : follow_cursor ? 0
                                  : static_cast<int>(r.shown.size());
        update_line(r, row_text(r, screen, row, end), out);
    }
    remember(r, screen);
}

void line_render_end_line(LineRenderer& r, std::string& out) {
    if (!r.shown.empty()) new_line(r, r.row + 1, out);
}

}  // namespace vorline
