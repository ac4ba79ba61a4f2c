// The text screen handed to the page, which draws its cells.
#include <emscripten.h>

#include "platform/host.h"
#include "platform/host_draw.h"
#include "platform/machine/cp437_glyphs.h"
#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

// clang-format off
// cells: screen_max_columns cells of character and attribute per row. The
// page may draw the update later (keys are waiting): it gets the memory then,
// which may have grown meanwhile.
EM_JS(void, page_present, (const uint8_t* cells, int row_stride, int rows, int columns,
                           int cursor_row, int cursor_column, int cursor_shape,
                           int scrolled_rows, int bell), {
    Module.page.present(() => HEAPU8, cells, row_stride, rows, columns, cursor_row, cursor_column,
                        cursor_shape, scrolled_rows, bell !== 0);
});
// clang-format on

// The page's names for the shapes, in the order of CursorShape.
static_assert(static_cast<int>(CursorShape::hidden) == 0 &&
              static_cast<int>(CursorShape::underline) == 1 &&
              static_cast<int>(CursorShape::block) == 2 &&
              static_cast<int>(CursorShape::normal) == 3);
static_assert(sizeof(ScreenCell) == 2);

// Rows the screen moved up since the page last drew it. The page draws the
// rows that changed, but its announcements follow the lines, and a screen of
// repeated lines can scroll and look the same as one line edited.
int scrolled_rows = 0;

void note_scroll(int top, int, int, int) {
    if (top == 0) ++scrolled_rows;
}

// The bell sounds with the next update, after its cells: the listener only
// takes note, and the page is drawn at screen_present alone.
bool bell_rung = false;

void present() {
    const TextScreen& s = text_screen;
    page_present(&s.cells[0][0].character, screen_max_columns * 2, s.rows, s.columns, s.cursor_row,
                 s.cursor_column, static_cast<int>(s.cursor_shape), scrolled_rows,
                 bell_rung ? 1 : 0);
    scrolled_rows = 0;
    bell_rung = false;
}

}  // namespace

// The page draws each code with the glyph the other hosts show for it.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t vorline_glyph(int code) {
    return cp437_code_point(static_cast<uint8_t>(code));
}

void draw_start() {
    // The page shows the PC's colour text mode, its cursor an underline.
    screen_reset(25, 80);
    screen_set_cursor_shape(CursorShape::underline);
    set_screen_listener({.scrolled = note_scroll, .bell = [] { bell_rung = true; }});
}

void screen_present() {
    present();
}

}  // namespace vorline
