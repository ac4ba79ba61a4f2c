#include "platform/terminal/terminal_renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/terminal_glyphs.h"

namespace vorline {

namespace {

constexpr ScreenCell blank_cell{' ', 0x07};

void append_number(std::string& out, int value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out.push_back(digits[--n]);
}

// CUP, 0-based arguments, in its shortest form.
void append_cursor_position(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row > 0 || column > 0) append_number(out, row + 1);
    if (column > 0) {
        out.push_back(';');
        append_number(out, column + 1);
    }
    out.push_back('H');
}

int cursor_position_length(int row, int column) {
    auto digits = [](int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; };
    int length = 3;
    if (row > 0 || column > 0) length += digits(row + 1);
    if (column > 0) length += 1 + digits(column + 1);
    return length;
}

// PC colour bits are blue, green, red from the low end; ANSI has red first.
int ansi_colour(int pc) {
    return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

void append_attribute(std::string& out, const TerminalProfile& profile, uint8_t attribute) {
    if (attribute == 0x07) {
        out += "\x1b[0m";
        return;
    }
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    bool bright_background = (attribute & 0x80) != 0;
    out += "\x1b[0;";
    if (profile.linux_console) {
        // The console shows bold as bright and blink as a bright background.
        if (foreground & 8) out += "1;";
        if (bright_background) out += "5;";
        append_number(out, 30 + ansi_colour(foreground & 7));
        out.push_back(';');
        append_number(out, 40 + ansi_colour(background));
    } else {
        append_number(out, ((foreground & 8) ? 90 : 30) + ansi_colour(foreground & 7));
        out.push_back(';');
        append_number(out, (bright_background ? 100 : 40) + ansi_colour(background));
    }
    out.push_back('m');
}

// The style the terminal had, or its default when it did not say.
int style_found(const TerminalProfile& profile) {
    return profile.cursor_style_found >= 0 ? profile.cursor_style_found : 0;
}

int style_number(CursorShape shape, const TerminalProfile& profile) {
    switch (shape) {
        case CursorShape::underline:
            return 4;
        case CursorShape::block:
            return 2;
        default:
            return style_found(profile);
    }
}

// Application cursor keys and keypad (smkx), as line editors set them; the
// console's terminal description has neither.
void append_keypad_mode(std::string& out, const TerminalProfile& profile, bool application) {
    if (profile.linux_console) return;
    out += application ? "\x1b[?1h\x1b=" : "\x1b[?1l\x1b>";
}

void append_cursor_style(std::string& out, const TerminalProfile& profile, int style) {
    if (profile.linux_console) {
        // Cursor sizes: 0 the console's default, 2 underline, 6 full block.
        out += style == 4 ? "\x1b[?2c" : style == 2 ? "\x1b[?6c" : "\x1b[?0c";
        return;
    }
    out += "\x1b[";
    append_number(out, style);
    out += " q";
}

// Cells are compared as drawn: codes that show the same glyph are equal.
ScreenCell drawn_form(ScreenCell cell, bool utf8) {
    return {drawn_character(cell.character, utf8), cell.attribute};
}

bool operator==(ScreenCell a, ScreenCell b) {
    return a.character == b.character && a.attribute == b.attribute;
}

// Whether the terminal's cursor is known to be right behind this glyph.
bool single_column_ascii(uint8_t drawn) {
    return drawn >= 0x20 && drawn < 0x7F;
}

// The smallest move of a window of size cells, starting at start, that keeps
// the cursor in it, and also keep_end where that fits: a view stays put while
// the cursor stays inside it.
int follow(int start, int size, int cursor, int keep_end, int limit) {
    if (cursor < start) start = cursor;
    if (cursor >= start + size) start = cursor - size + 1;
    if (keep_end >= start + size && keep_end - cursor < size) start = keep_end - size + 1;
    return std::clamp(start, 0, std::max(limit - size, 0));
}

// The last column of a row that shows something, -1 for a blank row. On the
// cursor's row: the rest of an entry stays in view with the cursor where it
// fits, and the whole row where it fits.
int row_text_end(const TextScreen& screen, int row) {
    int end = screen.columns - 1;
    while (end >= 0) {
        uint8_t c = screen.cells[row][end].character;
        if (c != ' ' && c != 0x00 && c != 0xFF) break;
        --end;
    }
    return end;
}

bool key_row_blank(const TextScreen& screen) {
    return row_text_end(screen, screen.rows - 1) < 0;
}

}  // namespace

// The rows that hold the hardware cursor, and the key row while it shows
// labels; and the columns that hold it on a terminal narrower than the
// screen. The last view is kept while the cursor stays inside it.
TerminalView view_for_window(const TerminalView& last, int rows, int columns,
                             const TextScreen& screen) {
    TerminalView view;
    view.rows = std::min(rows, screen.rows);
    view.columns = std::min(columns, screen.columns);
    int cursor = std::clamp(screen.cursor_row, 0, screen.rows - 1);
    if (columns < screen.columns) {
        // A row that fits whole shows from its start, prompt and all.
        int column = std::clamp(screen.cursor_column, 0, screen.columns - 1);
        int text_end = row_text_end(screen, cursor);
        view.left = std::max(column, text_end) < view.columns
                        ? 0
                        : follow(last.left, view.columns, column, text_end, screen.columns);
    }
    if (rows >= screen.rows) return view;
    view.key_row_apart = rows >= 2 && cursor != screen.rows - 1 && !key_row_blank(screen);
    int window = view.rows - (view.key_row_apart ? 1 : 0);
    int limit = screen.rows - (view.key_row_apart ? 1 : 0);
    view.top = follow(last.top, window, cursor, cursor, limit);
    return view;
}

int screen_row_of(const TerminalView& view, const TextScreen& screen, int terminal_row) {
    if (view.key_row_apart && terminal_row == view.rows - 1) return screen.rows - 1;
    return view.top + terminal_row;
}

const ScreenCell* source_cells(const TerminalView& view, const TextScreen& screen,
                               int terminal_row) {
    return &screen.cells[screen_row_of(view, screen, terminal_row)][view.left];
}

bool cursor_in_view(const TerminalView& view, const TextScreen& screen, int& row, int& column) {
    int window = view.rows - (view.key_row_apart ? 1 : 0);
    if (view.key_row_apart && screen.cursor_row == screen.rows - 1) {
        row = view.rows - 1;
    } else {
        row = screen.cursor_row - view.top;
        if (row < 0 || row >= window) return false;
    }
    column = screen.cursor_column - view.left;
    return column >= 0 && column < view.columns;
}

namespace {

bool same_view(const TerminalView& a, const TerminalView& b) {
    return a.rows == b.rows && a.columns == b.columns && a.top == b.top && a.left == b.left &&
           a.key_row_apart == b.key_row_apart;
}

void set_attribute(TerminalRenderer& r, std::string& out, uint8_t attribute) {
    if (r.attribute == attribute) return;
    append_attribute(out, r.profile, attribute);
    r.attribute = attribute;
}

// A CUP, or a few plain glyphs already shown when rewriting them is shorter.
void move_cursor(TerminalRenderer& r, std::string& out, int row, int column) {
    if (r.cursor_row == row && r.cursor_column == column) return;
    if (r.cursor_row == row && r.cursor_column >= 0 && r.cursor_column < column &&
        column - r.cursor_column < cursor_position_length(row, column)) {
        const ScreenCell* shown = r.shown[row];
        bool plain = true;
        for (int c = r.cursor_column; plain && c < column; ++c) {
            plain = shown[c].attribute == r.attribute && single_column_ascii(shown[c].character);
        }
        if (plain) {
            for (int c = r.cursor_column; c < column; ++c) {
                append_glyph(out, r.profile.utf8, shown[c].character);
            }
            r.cursor_column = column;
            return;
        }
    }
    append_cursor_position(out, row, column);
    r.cursor_row = row;
    r.cursor_column = column;
}

// Follows a whole-width scroll of the screen with the terminal's scroll
// region, so the rows that only moved need not be drawn again.
void scroll_terminal(TerminalRenderer& r, std::string& out) {
    int lines = r.pending_scroll.lines;
    if (lines <= 0) return;
    const TerminalView& view = r.view;
    int window = view.rows - (view.key_row_apart ? 1 : 0);
    int top = std::max(r.pending_scroll.top - view.top, 0);
    int bottom = std::min(r.pending_scroll.bottom - view.top, window - 1);
    if (top > bottom || bottom - top + 1 <= lines) return;

    set_attribute(r, out, 0x07);  // rows the terminal opens take the current colours
    out += "\x1b[";
    append_number(out, top + 1);
    out.push_back(';');
    append_number(out, bottom + 1);
    out.push_back('r');
    if (r.profile.linux_console) {
        // The console has no SU: line feeds at the region's foot.
        append_cursor_position(out, bottom, 0);
        out.append(static_cast<size_t>(lines), '\n');
    } else {
        out += "\x1b[";
        append_number(out, lines);
        out.push_back('S');
    }
    out += "\x1b[r";  // also homes the cursor
    r.cursor_row = 0;
    r.cursor_column = 0;

    // What each row shows and was drawn from moves with it.
    for (int row = top; row <= bottom; ++row) {
        bool moved = row + lines <= bottom;
        for (int column = 0; column < view.columns; ++column) {
            r.shown[row][column] = moved ? r.shown[row + lines][column] : blank_cell;
            r.drawn_from[row][column] = moved ? r.drawn_from[row + lines][column] : blank_cell;
        }
        r.drawn_from_valid[row] = !moved || r.drawn_from_valid[row + lines];
    }
}

// Rows whose screen cells differ from those they were last drawn from.
struct ChangedRows {
    bool row[screen_max_rows];
    int count;
};

ChangedRows changed_rows(const TerminalRenderer& r, const TextScreen& screen) {
    ChangedRows changed{};
    const auto row_bytes = static_cast<size_t>(r.view.columns) * sizeof(ScreenCell);
    for (int row = 0; row < r.view.rows; ++row) {
        const ScreenCell* source = source_cells(r.view, screen, row);
        changed.row[row] =
            !r.drawn_from_valid[row] || std::memcmp(r.drawn_from[row], source, row_bytes) != 0;
        changed.count += changed.row[row] ? 1 : 0;
    }
    return changed;
}

void draw_row(TerminalRenderer& r, int row, const ScreenCell* source, std::string& out) {
    const bool utf8 = r.profile.utf8;
    const int columns = r.view.columns;
    ScreenCell* shown = r.shown[row];
    // From blank_from on the row is to be blank: an EL clears what shows
    // there even where spaces would be shorter, as a terminal's text for
    // screen readers ends at erased cells but holds written spaces: the cell
    // past an entry must read as the end of the line, as it does in the lines.
    int blank_from = columns;
    while (blank_from > 0 && drawn_form(source[blank_from - 1], utf8) == blank_cell) --blank_from;
    for (int column = 0; column < columns; ++column) {
        ScreenCell want = drawn_form(source[column], utf8);
        if (want == shown[column]) continue;
        if (column >= blank_from) {
            move_cursor(r, out, row, column);
            set_attribute(r, out, 0x07);  // EL blanks in the current colours
            out += "\x1b[K";
            std::fill(shown + column, shown + columns, blank_cell);
            return;
        }
        move_cursor(r, out, row, column);
        set_attribute(r, out, want.attribute);
        append_glyph(out, utf8, want.character);
        shown[column] = want;
        // Past a wide or unknown glyph, or at the last column, the
        // position is not known until the next CUP.
        if (single_column_ascii(want.character) && column + 1 < r.columns) {
            r.cursor_column = column + 1;
        } else {
            r.cursor_row = -1;
            r.cursor_column = -1;
        }
    }
}

void draw_changed_cells(TerminalRenderer& r, const TextScreen& screen, const ChangedRows& changed,
                        std::string& out) {
    const auto row_bytes = static_cast<size_t>(r.view.columns) * sizeof(ScreenCell);
    for (int row = 0; row < r.view.rows; ++row) {
        if (!changed.row[row] && r.drawn_from_valid[row]) continue;
        const ScreenCell* source = source_cells(r.view, screen, row);
        std::memcpy(r.drawn_from[row], source, row_bytes);
        r.drawn_from_valid[row] = true;
        draw_row(r, row, source, out);
    }
}

// The last terminal row an erase from the window's top must reach for the
// update to cost less than changing cell by cell, or -1 when no erase does:
// a screen that was cleared, as at every new pass. The rows below it are to
// show what they show (the key row) and are kept.
int rows_worth_erasing(const TerminalRenderer& r, const TextScreen& screen,
                       const ChangedRows& changed_rows) {
    // One changed row costs no more cell by cell, with an EL for its end.
    if (changed_rows.count < 2) return -1;
    const int cells = r.view.rows * r.view.columns;
    int last = -1;
    int left = 0;     // cells that still show something after the erase
    int left_to = 0;  // ... in the rows down to the last that changes
    int changed = 0;
    for (int row = 0; row < r.view.rows; ++row) {
        const ScreenCell* source = source_cells(r.view, screen, row);
        const ScreenCell* shown = r.shown[row];
        bool differs = false;
        for (int column = 0; column < r.view.columns; ++column) {
            ScreenCell want = drawn_form(source[column], r.profile.utf8);
            if (!(want == blank_cell)) ++left;
            if (changed_rows.row[row] && !(want == shown[column])) {
                ++changed;
                differs = true;
            }
        }
        if (differs) {
            last = row;
            left_to = left;
        }
        // A screen a quarter full is drawn cell by cell: no need to look on.
        if (left * 4 >= cells) return -1;
    }
    return left_to * 4 < changed ? last : -1;
}

bool row_shows_something(const TerminalRenderer& r, int row) {
    return std::any_of(r.shown[row], r.shown[row] + r.view.columns,
                       [](ScreenCell c) { return !(c == blank_cell); });
}

// Blanks terminal rows 0 to last: ED from the top when nothing below shows,
// else ED to the cursor from the end of row last, which keeps the rows below.
void erase_from_top(TerminalRenderer& r, std::string& out, int last) {
    bool keep_below = false;
    for (int row = last + 1; row < r.view.rows && !keep_below; ++row) {
        keep_below = row_shows_something(r, row);
    }
    set_attribute(r, out, 0x07);  // ED blanks in the current colours
    if (keep_below) {
        move_cursor(r, out, last, r.view.columns - 1);
        out += "\x1b[1J";
    } else {
        move_cursor(r, out, 0, 0);
        out += "\x1b[J";
        last = r.view.rows - 1;
    }
    for (int row = 0; row <= last; ++row) {
        std::fill(std::begin(r.shown[row]), std::end(r.shown[row]), blank_cell);
        r.drawn_from_valid[row] = false;
    }
}

}  // namespace

void renderer_start(TerminalRenderer& renderer, TerminalProfile profile, int rows, int columns) {
    renderer = TerminalRenderer{};
    renderer.profile = profile;
    renderer.cursor_style = style_found(profile);
    renderer.rows = std::max(rows, 1);
    renderer.columns = std::max(columns, 1);
}

void renderer_found_cursor_style(TerminalRenderer& renderer, int style) {
    renderer.profile.cursor_style_found = style;
    renderer.cursor_style = style_found(renderer.profile);
}

void renderer_resize(TerminalRenderer& renderer, int rows, int columns) {
    renderer.rows = std::max(rows, 1);
    renderer.columns = std::max(columns, 1);
    renderer.repaint = true;
}

void renderer_invalidate(TerminalRenderer& renderer) {
    renderer.repaint = true;
    renderer.cursor_row = -1;
    renderer.cursor_column = -1;
    renderer.attribute = -1;
    renderer.cursor_visible = -1;
}

void renderer_note_scroll(TerminalRenderer& r, const TextScreen& screen, int top, int left,
                          int bottom, int right) {
    TerminalRenderer::PendingScroll& p = r.pending_scroll;
    bool whole_width = left == 0 && right == screen.columns - 1;
    bool same_region = p.lines == 0 || (p.top == top && p.bottom == bottom);
    if (whole_width && same_region && p.lines >= 0) {
        p.top = top;
        p.bottom = bottom;
        ++p.lines;
    } else {
        p.lines = -1;
    }
}

void renderer_forget_scrolls(TerminalRenderer& r) {
    r.pending_scroll = {};
}

size_t render_update(TerminalRenderer& r, const TextScreen& screen, std::string& out) {
    size_t erased = 0;
    bool fresh = !r.taken_over || r.repaint;
    TerminalView view = view_for_window(r.view, r.rows, r.columns, screen);
    bool keep_rows = !fresh && same_view(view, r.view);
    r.view = view;

    if (r.cut_short) {
        out.push_back('\x18');  // CAN ends a sequence a broken-off write left open
        r.cut_short = false;
    }
    int cursor_row = 0;
    int cursor_column = 0;
    bool show_cursor = screen.cursor_shape != CursorShape::hidden &&
                       cursor_in_view(view, screen, cursor_row, cursor_column);
    if (!show_cursor && r.cursor_visible != 0) {
        out += "\x1b[?25l";
        r.cursor_visible = 0;
    }

    ChangedRows rows = changed_rows(r, screen);
    if (fresh) {
        out += "\x1b[?7l";
        append_keypad_mode(out, r.profile, true);
        r.attribute = -1;
        set_attribute(r, out, 0x07);
        out += "\x1b[H\x1b[2J";
        r.cursor_row = 0;
        r.cursor_column = 0;
        for (auto& row : r.shown) std::fill(std::begin(row), std::end(row), blank_cell);
        std::fill(std::begin(r.drawn_from_valid), std::end(r.drawn_from_valid), false);
        r.taken_over = true;
        r.repaint = false;
        erased = out.size();
    } else if (int last = rows_worth_erasing(r, screen, rows); last >= 0) {
        // Scrolls before the erase need not be followed.
        erase_from_top(r, out, last);
        erased = out.size();
    } else if (keep_rows && r.pending_scroll.lines > 0) {
        scroll_terminal(r, out);
        rows = changed_rows(r, screen);
    }
    renderer_forget_scrolls(r);

    draw_changed_cells(r, screen, rows, out);

    if (show_cursor) {
        move_cursor(r, out, cursor_row, cursor_column);
        int style = style_number(screen.cursor_shape, r.profile);
        if (style != r.cursor_style) {
            append_cursor_style(out, r.profile, style);
            r.cursor_style = style;
        }
        if (r.cursor_visible != 1) {
            out += "\x1b[?25h";
            r.cursor_visible = 1;
        }
    }
    return erased;
}

void render_end(const TerminalRenderer& r, const TextScreen& screen, RenderEnd how,
                std::string& out) {
    if (!r.taken_over) return;
    if (how.cancel || r.cut_short) out.push_back('\x18');
    if (r.attribute != 0x07) out += "\x1b[0m";
    out += "\x1b[r";
    int row = 0;
    int column = 0;
    if (!cursor_in_view(r.view, screen, row, column)) {
        // The cursor moved since the last update: the nearest cell shown.
        row = std::clamp(screen.cursor_row - r.view.top, 0, std::max(r.view.rows - 1, 0));
        column = std::clamp(screen.cursor_column - r.view.left, 0, std::max(r.view.columns - 1, 0));
    }
    append_cursor_position(out, row, column);
    // What the shell writes next (a signal's name) must not join the row.
    if (how.fresh_line &&
        row_text_end(screen, std::clamp(screen.cursor_row, 0, screen.rows - 1)) >= 0) {
        out += "\r\n";
    }
    if (r.cursor_style != style_found(r.profile)) {
        append_cursor_style(out, r.profile, style_found(r.profile));
    }
    out += "\x1b[?25h\x1b[?7h";
    append_keypad_mode(out, r.profile, false);
}

void renderer_given_back(TerminalRenderer& renderer) {
    renderer_invalidate(renderer);
    renderer.cursor_style = style_found(renderer.profile);
    renderer.cut_short = false;
}

}  // namespace vorline
