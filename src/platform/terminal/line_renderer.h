// Shows the text screen on a terminal that cannot address the cursor (a
// dumb terminal, an editor's shell buffer, a log): as lines of text, in the
// order the screen's rows fill, with CR LF between them.
#pragma once

#include <string>

#include "platform/machine/text_screen.h"

namespace vorline {

// Where a terminal leaves its cursor once a character is written in its
// last column.
enum class LastColumnCursor : uint8_t {
    // On the next line at once, and BS from a line's start goes back over
    // the wrap: the Windows console.
    next_line,
    // Uncertain: xterm, VTE and libvterm hold it on that column with a wrap
    // pending, tmux and screen as if past it, and a BS lands one column
    // apart. CR takes it to the line's start on all of them.
    uncertain,
};

struct LineRenderer {
    bool utf8 = true;  // glyphs as UTF-8, else ASCII with '?'
    LastColumnCursor last_column = LastColumnCursor::next_line;
    int width = 80;  // the screen's columns: a row that fills them reaches the last column
    // The screen row the terminal's current line shows; -1 when that row has
    // scrolled off the top.
    int row = 0;
    bool written = false;  // the first line has begun
    // What the current line shows, as drawn codes, one a column.
    std::string shown;
    // The terminal's cursor on the current line: behind what it shows, or
    // where a key moved it within an entry.
    size_t column = 0;
    // The screen's characters as of the last update: a row that changed since
    // is the one to write.
    uint8_t seen[screen_max_rows][screen_max_columns];
};

void line_renderer_start(LineRenderer& renderer, bool utf8,
                         LastColumnCursor last_column = LastColumnCursor::next_line);

// A scroll of the screen's rows (what the screen's scroll listener is told):
// what was seen moves up with the rows, and so does the current line, off
// the top when it was there.
void line_renderer_note_scroll(LineRenderer& renderer, const TextScreen& screen, int top, int left,
                               int bottom, int right);

// Appends the text that brings the terminal's lines up to the screen: new
// rows as new lines, characters added at the end of the current line as
// they are, characters taken from its end as BS blank BS, any other change
// as the row shown again on a new line. Rows above the current one that
// changed (a cleared screen) start again from there on a new line. The key
// row is not shown. follow_cursor: the cursor's row is the current line,
// and a line ends at the cursor when that stands behind its text; where it
// stands inside the text (an editing key moved it), the terminal's cursor
// goes there too, back by BS and on by the characters written again, so
// that a screen reader can tell the place. A cursor gone up into a row
// shown before (Home in an entry that wraps) shows that row again on a new
// line, and the rows below the cursor's (the rest of a wrapped entry) come
// when the cursor gets there. From a row that fills the screen's width the
// cursor goes back by CR and on, where the terminal's place is uncertain
// there. Else (just before a clear or a scroll, and at the end) every row
// that changed is written and the cursor is left out.
void line_render_update(LineRenderer& renderer, const TextScreen& screen, bool follow_cursor,
                        std::string& out);

// Ends the current line when it shows something, so that what the shell
// writes next (a signal's name) starts a line of its own.
void line_render_end_line(LineRenderer& renderer, std::string& out);

}  // namespace vorline
