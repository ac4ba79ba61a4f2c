// Turns the text screen into terminal bytes: only what changed since the last
// update, with a handful of ECMA-48 and xterm sequences.
#pragma once

#include <string>

#include "platform/machine/text_screen.h"

namespace vorline {

struct TerminalProfile {
    bool utf8 = true;            // cells as their code page 437 glyphs, else ASCII
    bool linux_console = false;  // no DECSCUSR and no keypad modes; the console's own cursor sizes
    // The DECSCUSR style the terminal reported at start, given back at the
    // end; -1 when it did not say, and its default (0) is given back.
    int cursor_style_found = -1;
};

// The part of the screen that the terminal shows.
struct TerminalView {
    int rows = 0;                // terminal rows in use: min(terminal, screen)
    int columns = 0;             // terminal columns in use: min(terminal, screen)
    int top = 0;                 // screen row on terminal row 0
    int left = 0;                // screen column on terminal column 0
    bool key_row_apart = false;  // the last terminal row shows the key row
};

// The view a window of rows by columns cells gives of the screen, moved from
// the last one only as far as the cursor needs: for every host that shows the
// screen in a window smaller than it.
TerminalView view_for_window(const TerminalView& last, int rows, int columns,
                             const TextScreen& screen);
// The screen row a window row shows.
int screen_row_of(const TerminalView& view, const TextScreen& screen, int terminal_row);
// The screen cells terminal row terminal_row shows, from its column 0 on.
const ScreenCell* source_cells(const TerminalView& view, const TextScreen& screen,
                               int terminal_row);
// The cursor's window position, or false when it lies outside the view.
bool cursor_in_view(const TerminalView& view, const TextScreen& screen, int& row, int& column);

struct TerminalRenderer {
    TerminalProfile profile;
    int rows = 24;  // the terminal's size
    int columns = 80;
    bool taken_over = false;  // its visible area has been cleared and is ours
    bool repaint = false;     // the next update clears and draws everything
    bool cut_short = false;   // a write stopped inside an update: a sequence may be open
    TerminalView view;
    // What the terminal shows, by terminal row and column (normalised cells).
    ScreenCell shown[screen_max_rows][screen_max_columns];
    // The screen cells each terminal row was last drawn from: a row that
    // still matches them needs no comparison cell by cell.
    ScreenCell drawn_from[screen_max_rows][screen_max_columns];
    bool drawn_from_valid[screen_max_rows] = {};
    // Terminal state as far as it is known; -1 when not.
    int cursor_row = -1;
    int cursor_column = -1;
    int attribute = -1;
    int cursor_visible = -1;
    int cursor_style = 0;  // in effect: at start the style found, else 0, the default
    // Whole-width scrolls of the screen since the last update, so that the
    // terminal can scroll too. lines -1: mixed scrolls, the cells are compared.
    struct PendingScroll {
        int top = 0;
        int bottom = 0;
        int lines = 0;
    } pending_scroll;
};

void renderer_start(TerminalRenderer& renderer, TerminalProfile profile, int rows, int columns);
// The cursor style the terminal reported, before the first update.
void renderer_found_cursor_style(TerminalRenderer& renderer, int style);
// A new terminal size: the next update repaints everything.
void renderer_resize(TerminalRenderer& renderer, int rows, int columns);
// The terminal was given away (stopped) or a write broke off: what it shows
// is unknown, so the next update takes it over again.
void renderer_invalidate(TerminalRenderer& renderer);

// A scroll of the screen's rows (what the screen's scroll listener is told),
// for the next update; renderer_forget_scrolls when that update is not drawn.
void renderer_note_scroll(TerminalRenderer& renderer, const TextScreen& screen, int top, int left,
                          int bottom, int right);
void renderer_forget_scrolls(TerminalRenderer& renderer);

// Appends the bytes that bring the terminal to the screen's state and
// forgets the scrolls noted for it.
void render_update(TerminalRenderer& renderer, const TextScreen& screen, std::string& out);

struct RenderEnd {
    bool cancel = false;      // first end any sequence a broken-off write left open
    bool fresh_line = false;  // leave the cursor at the start of the line below its row
};

// Appends what gives the terminal back: default colours, no scroll region,
// the cursor at the console cursor, visible in the shape found, autowrap on,
// the keypad in normal mode. Nothing when the terminal was never taken over.
void render_end(const TerminalRenderer& renderer, const TextScreen& screen, RenderEnd how,
                std::string& out);
// After render_end has been sent: the terminal is in its found modes again.
void renderer_given_back(TerminalRenderer& renderer);

}  // namespace vorline
