// Drawing the text screen in the console window: the changed rectangle of
// cells in one call per update, then the cursor. A window smaller than the
// screen shows the part that holds the cursor, as a terminal does. Asked
// for, the screen comes as lines of text instead, written as a stream is.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/machine/text_screen.h"
#include "platform/terminal/line_renderer.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_settings.h"
#include "platform/windows/windows_backend.h"
#include "platform/windows/windows_cells.h"
#include "platform/windows/windows_text.h"

namespace vorline {

namespace {

struct Drawing {
    // What the window shows, by window row and column.
    ScreenCell shown[screen_max_rows][screen_max_columns];
    bool shown_valid = false;  // shown holds what the window shows
    bool taken_over = false;   // an update has been drawn
    COORD origin{0, 0};        // the window's top left in the buffer
    int window_rows = 25;
    int window_columns = 80;
    TerminalView view;    // the part of the screen in the window
    int cursor_row = -1;  // where the console's cursor was put; -1: not yet
    int cursor_column = -1;
    CursorShape cursor_shape = CursorShape::normal;
    bool cursor_shape_set = false;
    bool given_back = false;
    bool line_mode = false;
    LineRenderer lines;  // used instead in line mode
    std::string update;  // the lines of one update, in line mode, with those an erase took
    int bells = 0;       // rung since the last update, sounded after its cells
    CHAR_INFO cells[screen_max_rows * screen_max_columns];
};

Drawing drawing;

bool can_draw() {
    return windows_console.screen != nullptr && !windows_console.screen_gone;
}

// The console window: where it lies in the buffer and its size.
struct Window {
    COORD origin{0, 0};
    int rows = 0;
    int columns = 0;
    bool empty() const { return rows <= 0 || columns <= 0; }
};

bool query_window(Window& window) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(windows_console.screen, &info)) return false;
    window.origin = {info.srWindow.Left, info.srWindow.Top};
    window.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    window.columns = info.srWindow.Right - info.srWindow.Left + 1;
    return true;
}

// The screen is drawn from the window's top left.
void fit_view(const Window& window) {
    drawing.origin = window.origin;
    drawing.window_rows = window.rows;
    drawing.window_columns = window.columns;
}

void draw_cells() {
    Drawing& d = drawing;
    // The view moves only as far as the cursor needs; the cells it brings
    // are found changed like any other.
    d.view = view_for_window(d.view, d.window_rows, d.window_columns, text_screen);
    int top = d.view.rows;
    int bottom = -1;
    int left = d.view.columns;
    int right = -1;
    for (int row = 0; row < d.view.rows; ++row) {
        const ScreenCell* source = source_cells(d.view, text_screen, row);
        for (int column = 0; column < d.view.columns; ++column) {
            const ScreenCell& now = source[column];
            const ScreenCell& was = d.shown[row][column];
            if (d.shown_valid && now.character == was.character && now.attribute == was.attribute)
                continue;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (bottom < 0) return;
    int width = right - left + 1;
    for (int row = top; row <= bottom; ++row) {
        const ScreenCell* source = source_cells(d.view, text_screen, row);
        for (int column = left; column <= right; ++column) {
            const ScreenCell& cell = source[column];
            CHAR_INFO& out = d.cells[(row - top) * width + (column - left)];
            out.Char.UnicodeChar = static_cast<WCHAR>(cells_glyph(cell.character));
            out.Attributes = cells_attribute(cell.attribute);
            d.shown[row][column] = cell;
        }
    }
    SMALL_RECT region{static_cast<SHORT>(d.origin.X + left), static_cast<SHORT>(d.origin.Y + top),
                      static_cast<SHORT>(d.origin.X + right),
                      static_cast<SHORT>(d.origin.Y + bottom)};
    COORD size{static_cast<SHORT>(width), static_cast<SHORT>(bottom - top + 1)};
    if (!WriteConsoleOutputW(windows_console.screen, d.cells, size, {0, 0}, &region)) {
        windows_console.screen_gone = true;
        return;
    }
    d.shown_valid = true;
    d.taken_over = true;
}

void draw_cursor() {
    Drawing& d = drawing;
    int row = 0;
    int column = 0;
    if (!cursor_in_view(d.view, text_screen, row, column)) {
        row = std::clamp(text_screen.cursor_row - d.view.top, 0, std::max(d.view.rows - 1, 0));
        column =
            std::clamp(text_screen.cursor_column - d.view.left, 0, std::max(d.view.columns - 1, 0));
    }
    if (row != d.cursor_row || column != d.cursor_column) {
        SetConsoleCursorPosition(windows_console.screen, {static_cast<SHORT>(d.origin.X + column),
                                                          static_cast<SHORT>(d.origin.Y + row)});
        d.cursor_row = row;
        d.cursor_column = column;
    }
    if (d.cursor_shape_set && d.cursor_shape == text_screen.cursor_shape) return;
    CONSOLE_CURSOR_INFO info = windows_console.cursor_found;
    switch (text_screen.cursor_shape) {
        case CursorShape::hidden:
            info.bVisible = FALSE;
            break;
        case CursorShape::underline:
            info = {25, TRUE};
            break;
        case CursorShape::block:
            info = {100, TRUE};
            break;
        case CursorShape::normal:
            break;
    }
    if (windows_console.cursor_saved) SetConsoleCursorInfo(windows_console.screen, &info);
    d.cursor_shape = text_screen.cursor_shape;
    d.cursor_shape_set = true;
}

void write_lines() {
    Drawing& d = drawing;
    if (d.update.empty()) return;
    std::u16string text = text_utf16_from_utf8(d.update);
    d.update.clear();
    DWORD written = 0;
    if (!WriteConsoleW(windows_console.screen, text.data(), static_cast<DWORD>(text.size()),
                       &written, nullptr)) {
        windows_console.screen_gone = true;
    }
}

// The listener takes note of the bell; it sounds with the next update.
void note_bell() {
    ++drawing.bells;
}

// Lines once written stay: what an erase takes away is kept as text before
// it goes, and written with the next update; before, only when that much
// has gathered.
constexpr size_t kept_limit = 64 * 1024;

void keep_erased_lines() {
    if (!can_draw()) return;
    line_render_update(drawing.lines, text_screen, false, drawing.update);
    if (drawing.update.size() >= kept_limit) write_lines();
}

// The lines written at the console's cursor; the console acts on CR, LF, BS
// and the bell as a terminal does.
void present_lines() {
    Drawing& d = drawing;
    line_render_update(d.lines, text_screen, true, d.update);
    d.update.append(static_cast<size_t>(d.bells), '\a');
    d.bells = 0;
    write_lines();
}

void present() {
    if (!can_draw()) {
        drawing.bells = 0;
        return;
    }
    if (drawing.line_mode) {
        present_lines();
        return;
    }
    // The changed cells are found by comparing: no scroll needs telling.
    draw_cells();
    if (!can_draw()) return;
    draw_cursor();
    if (drawing.bells == 0) return;
    std::wstring bells(static_cast<size_t>(drawing.bells), L'\a');
    drawing.bells = 0;
    DWORD written = 0;
    WriteConsoleW(windows_console.screen, bells.data(), static_cast<DWORD>(bells.size()), &written,
                  nullptr);
}

void open_screen() {
    WindowsConsole& c = windows_console;
    if (c.console[1]) {
        c.screen = c.output;
    } else if (c.console[0]) {
        // Output goes elsewhere; draw in the console we read keys from.
        HANDLE h =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            c.screen = h;
            c.screen_opened = true;
        }
    }
    if (c.screen == nullptr) return;
    c.cursor_saved = GetConsoleCursorInfo(c.screen, &c.cursor_found) != FALSE;
}

}  // namespace

void draw_start() {
    open_screen();
    Window window;
    bool known = can_draw() && query_window(window);
    ScreenGeometry geometry =
        geometry_for_window(can_draw(), known && !window.empty(), window.rows, window.columns);
    screen_reset(geometry.rows, geometry.columns);
    drawing.line_mode =
        windows_console.lines_chosen || lines_asked_for(std::getenv(lines_variable));
    if (drawing.line_mode) {
        line_renderer_start(drawing.lines, true);
        set_screen_listener({.before_erase = keep_erased_lines,
                             .scrolled =
                                 [](int top, int left, int bottom, int right) {
                                     line_renderer_note_scroll(drawing.lines, text_screen, top,
                                                               left, bottom, right);
                                 },
                             .bell = note_bell});
        return;
    }
    set_screen_listener({.bell = note_bell});
    // The view follows the screen's size, known only now.
    if (known) fit_view(window);
}

void draw_note_resize() {
    if (drawing.line_mode) return;  // lines do not depend on the window
    Window window;
    if (!can_draw() || !query_window(window)) return;
    fit_view(window);
    if (window.empty()) return;
    // The window may have moved over the buffer or been cleared: draw it all.
    drawing.shown_valid = false;
    drawing.cursor_row = -1;
}

void draw_give_back() {
    if (!can_draw() || drawing.given_back) return;
    // A program that never showed anything leaves the console as it was.
    if (drawing.line_mode || drawing.taken_over || !screen_untouched()) present();
    drawing.given_back = true;
}

void screen_present() {
    present();
}

}  // namespace vorline
