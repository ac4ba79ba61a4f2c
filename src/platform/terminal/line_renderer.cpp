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
    r.column = 0;
}

// The terminal's cursor on the last column or past it, where it may be
// either (LastColumnCursor::uncertain).
bool at_uncertain_edge(const LineRenderer& r, size_t column) {
    return r.last_column == LastColumnCursor::uncertain && column >= static_cast<size_t>(r.width);
}

// The terminal's cursor to column of the current line: back by BS (by CR
// from an uncertain place), on by what the line shows there.
void move_on_line(LineRenderer& r, size_t column, std::string& out) {
    if (column < r.column && at_uncertain_edge(r, r.column)) {
        out.push_back('\r');
        r.column = 0;
    }
    for (; r.column > column; --r.column) out.push_back('\b');
    for (; r.column < column; ++r.column) {
        append_glyph(out, r.utf8, static_cast<uint8_t>(r.shown[r.column]));
    }
}

// Brings the current line to text, the terminal's cursor to place.
void update_line(LineRenderer& r, const std::string& text, size_t place, std::string& out) {
    place = std::min(place, text.size());
    if (text == r.shown) {
        move_on_line(r, place, out);
        return;
    }
    size_t common = std::min(r.shown.size(), text.size());
    if (r.shown.compare(0, common, text, 0, common) != 0) {
        new_line(r, r.row, out);
        common = 0;
    }
    if (text.size() < r.shown.size() && at_uncertain_edge(r, r.shown.size())) {
        // BS blank BS from there would blank the wrong column: blanks are
        // written on from where the text ends.
        move_on_line(r, text.size(), out);
        out.append(r.shown.size() - text.size(), ' ');
        r.column = r.shown.size();
        r.shown = text;
        move_on_line(r, place, out);
        return;
    }
    move_on_line(r, r.shown.size(), out);  // the end grows or shrinks from there
    for (size_t i = r.shown.size(); i > text.size(); --i) out += "\b \b";
    for (size_t i = common; i < text.size(); ++i) {
        append_glyph(out, r.utf8, static_cast<uint8_t>(text[i]));
    }
    r.shown = text;
    r.column = text.size();
    move_on_line(r, place, out);
}

// The rows up to last as the terminal now shows them; those below keep what
// was seen, so that they count as changed until they are written.
void remember(LineRenderer& r, const TextScreen& screen, int last) {
    for (int row = 0; row <= std::min(last, text_rows(screen) - 1); ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            r.seen[row][column] = drawn_character(screen.cells[row][column].character, r.utf8);
        }
    }
}

}  // namespace

void line_renderer_start(LineRenderer& renderer, bool utf8, LastColumnCursor last_column) {
    renderer.utf8 = utf8;
    renderer.last_column = last_column;
    renderer.row = 0;
    renderer.written = false;
    renderer.shown.clear();
    renderer.column = 0;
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
    r.width = screen.columns;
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
            remember(r, screen, rows - 1);
            return;
        }
        r.written = true;
        r.row = first_changed;
        while (row_blank(r, screen, r.row)) ++r.row;
    } else {
        // What the terminal already shows cannot change: start again below
        // it, from the first row that changed or the cursor's.
        int start = r.row;
        if (first_changed >= 0 && first_changed < start) start = first_changed;
        if (cursor >= 0 && cursor < start) start = cursor;
        if (start < r.row) new_line(r, start, out);
    }
    // Following the cursor the lines end at its row: it is the current line.
    const int last = follow_cursor ? std::max(cursor, r.row) : std::max(r.row, last_changed);

    for (int row = std::max(r.row, 0); row <= last; ++row) {
        if (row > r.row) new_line(r, row, out);
        int end = row == cursor   ? screen.cursor_column
                  : follow_cursor ? 0
                                  : static_cast<int>(r.shown.size());
        std::string text = row_text(r, screen, row, end);
        // A line left for the next as it stands needs no cursor move.
        if (row < last && text == r.shown) continue;
        update_line(r, text, row == cursor ? static_cast<size_t>(end) : text.size(), out);
    }
    remember(r, screen, last);
}

void line_render_end_line(LineRenderer& r, std::string& out) {
    if (!r.shown.empty()) new_line(r, r.row + 1, out);
}

}  // namespace vorline
