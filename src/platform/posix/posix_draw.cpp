// Drawing the text screen on the terminal: one write per update. A terminal
// that cannot place the cursor gets the screen as lines of text.
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/handles/real_handles.h"
#include "platform/host.h"
#include "platform/machine/text_screen.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/posix_draw.h"
#include "platform/posix/posix_io.h"
#include "platform/posix/posix_questions.h"
#include "platform/posix/posix_signals.h"
#include "platform/terminal/line_renderer.h"
#include "platform/terminal/terminal_answers.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_settings.h"

namespace vorline {

namespace {

struct Drawing {
    TerminalRenderer renderer;
    LineRenderer lines;  // used instead in line mode
    std::string update;
    std::string restore;
    bool given_back = false;    // stopped: the terminal is someone else's until taken again
    bool fresh_line = false;    // the end leaves the cursor on a line of its own
    bool failed = false;        // the last update did not reach the terminal whole
    bool multiplexed = false;   // the answers are a multiplexer's, not the terminal's it draws on
    bool answers_here = false;  // the keyboard's terminal is the one drawn on
    int bells = 0;              // rung since the last update, sent after its cells
    std::string kept;           // lines an erase took away, sent with the next update
};

Drawing drawing;

bool can_draw() {
    return posix_console.screen_fd >= 0;
}

// An update that did not reach the terminal whole leaves it showing what is
// unknown: the next update draws everything, after a CAN for any sequence
// left open. A terminal that failed once may take the next one.
void send(const std::string& bytes) {
    if (bytes.empty()) return;
    size_t written = 0;
    int error = 0;
    drawing.failed = io_write_fully(posix_console.screen_fd, bytes.data(), bytes.size(), written,
                                    error) != WriteOutcome::written;
    if (!drawing.failed) return;
    renderer_invalidate(drawing.renderer);
    if (written > 0) drawing.renderer.cut_short = true;
}

// A multiplexer answers for itself, before the terminal outside it has
// shown the erase: a moment apart keeps that terminal from taking the erase
// and the rest in one read, where a row drawn again as it was is no change
// to a screen reader. Keys typed meanwhile wait in the terminal; a signal
// cuts it short.
constexpr int outer_terminal_ms = 100;

void let_outer_terminal_show() {
    pollfd wake{signals_wake_fd(), POLLIN, 0};
    io_poll(&wake, 1, outer_terminal_ms);
}

// A screen reader takes text that reaches the terminal together with a
// clear for part of the clear and says nothing of it: the erase goes first,
// and the rest of the update once the terminal has shown the erase, which its
// answer to a question sent behind it tells. The rest stays in the update.
void send_erase_apart(size_t erased) {
    if (!drawing.answers_here || !questions_may_ask()) return;
    std::string erase = drawing.update.substr(0, erased);
    erase += attributes_question;
    send(erase);
    if (drawing.failed) return;
    questions_attributes_sent();
    questions_wait_for_answer();
    if (drawing.multiplexed) let_outer_terminal_show();
    drawing.update.erase(0, erased);
}

// What a crash handler writes: kept in step with every update, made
// before it is sent.
void update_restore_bytes() {
    drawing.restore.clear();
    if (posix_console.line_mode) return;  // lines change no mode
    render_end(drawing.renderer, text_screen, {.cancel = true, .fresh_line = true},
               drawing.restore);
    signals_set_restore_bytes(drawing.restore.data(), drawing.restore.size());
}

void note_scroll(int top, int left, int bottom, int right) {
    if (posix_console.line_mode) {
        line_renderer_note_scroll(drawing.lines, text_screen, top, left, bottom, right);
    } else {
        renderer_note_scroll(drawing.renderer, text_screen, top, left, bottom, right);
    }
}

// The listener takes note of the bell; it sounds with the next update.
void note_bell() {
    ++drawing.bells;
}

// Lines once written stay: what an erase takes away is kept as text before
// it goes, and written with the next update: before, only when that much
// has gathered, or stream output for the same terminal keeps it in order.
constexpr size_t kept_limit = 64 * 1024;

void send_kept_lines() {
    send(drawing.kept);
    drawing.kept.clear();
}

void keep_erased_lines() {
    if (!can_draw()) return;
    if (posix_console.screen_fd == 1 && host_stream_buffer.count > 0) {
        send_kept_lines();
        stream_flush();
    }
    line_render_update(drawing.lines, text_screen, false, drawing.kept);
    if (drawing.kept.size() >= kept_limit) send_kept_lines();
}

void add_bells() {
    drawing.update.append(static_cast<size_t>(drawing.bells), '\a');
    drawing.bells = 0;
}

void present() {
    if (!can_draw()) {
        renderer_forget_scrolls(drawing.renderer);
        drawing.bells = 0;
        return;
    }
    send_kept_lines();
    // Both reach the same terminal when it is standard output: keep the order.
    if (posix_console.screen_fd == 1) stream_flush();
    drawing.update.clear();
    if (posix_console.line_mode) {
        line_render_update(drawing.lines, text_screen, true, drawing.update);
    } else {
        size_t erased = render_update(drawing.renderer, text_screen, drawing.update);
        // Ready before the update goes: a crash in its write finds them.
        update_restore_bytes();
        if (erased > 0 && erased < drawing.update.size()) send_erase_apart(erased);
    }
    add_bells();
    send(drawing.update);
}

bool same_terminal(int a, int b) {
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

// The user's character set, read without making it the process's locale:
// nothing else in the program should change with it.
bool user_codeset_is_utf8() {
#ifdef VORLINE_PORTABLE
    // A static program has no locale files of its own, and another system's
    // may not suit it: the locale's name says the character set.
    return locale_name_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
#else
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return false;
    bool utf8 = codeset_is_utf8(nl_langinfo_l(CODESET, user));
    freelocale(user);
    return utf8;
#endif
}

}  // namespace

void draw_start() {
    TerminalProfile profile;
    // Without a terminal nothing is drawn: the locale files need not be read.
    profile.utf8 = posix_console.screen_fd >= 0 && user_codeset_is_utf8();
    profile.linux_console = term_is_linux_console(std::getenv("TERM"));
    drawing.multiplexed = term_is_multiplexer(std::getenv("TERM"));
    int rows = 24;
    int columns = 80;
    bool sized = console_size(rows, columns);
    ScreenGeometry geometry =
        geometry_for_window(posix_console.screen_fd >= 0, sized, rows, columns);
    screen_reset(geometry.rows, geometry.columns);
    renderer_start(drawing.renderer, profile, rows, columns);
    line_renderer_start(drawing.lines, profile.utf8, LastColumnCursor::uncertain);
    ScreenListener listener{.scrolled = note_scroll, .bell = note_bell};
    if (posix_console.line_mode) listener.before_erase = keep_erased_lines;
    set_screen_listener(listener);
    drawing.update.reserve(16 * 1024);
    drawing.restore.reserve(128);
}

void draw_note_resize() {
    int rows = 0;
    int columns = 0;
    if (console_size(rows, columns)) renderer_resize(drawing.renderer, rows, columns);
}

void draw_give_back() {
    if (!can_draw() || drawing.given_back) return;
    send_kept_lines();
    drawing.update.clear();
    if (posix_console.line_mode) {
        // The last lines, those below the cursor too (the rest of a
        // wrapped entry); the terminal's modes were never changed.
        line_render_update(drawing.lines, text_screen, true, drawing.update);
        line_render_update(drawing.lines, text_screen, false, drawing.update);
        add_bells();
        if (drawing.fresh_line) line_render_end_line(drawing.lines, drawing.update);
        send(drawing.update);
        drawing.given_back = true;
        return;
    }
    // A program that never showed anything leaves the terminal as it was.
    if (drawing.renderer.taken_over || !screen_untouched()) {
        render_update(drawing.renderer, text_screen, drawing.update);
    }
    add_bells();
    render_end(drawing.renderer, text_screen, {.fresh_line = drawing.fresh_line}, drawing.update);
    send(drawing.update);
    renderer_given_back(drawing.renderer);
    signals_set_restore_bytes(nullptr, 0);
    drawing.given_back = true;
}

void draw_take_again() {
    drawing.given_back = false;
    draw_note_resize();
    renderer_invalidate(drawing.renderer);
    update_restore_bytes();
}

void draw_ask_cursor_style() {
    const PosixConsole& t = posix_console;
    // Questions are answered on the keyboard read here.
    drawing.answers_here =
        can_draw() && !t.line_mode && t.modes_saved && same_terminal(t.screen_fd, t.keyboard_fd);
    // Only a terminal that shows the shapes asked for; a multiplexer keeps
    // the outer terminal's shape.
    if (!drawing.answers_here || drawing.renderer.profile.linux_console ||
        term_is_multiplexer(std::getenv("TERM"))) {
        return;
    }
    renderer_found_cursor_style(drawing.renderer, questions_ask_cursor_style(t.screen_fd));
}

bool draw_failed() {
    return drawing.failed;
}

void draw_end_on_fresh_line() {
    drawing.fresh_line = true;
}

void screen_present() {
    present();
}

}  // namespace vorline
