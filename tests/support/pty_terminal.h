// End-to-end harness: a program in a pseudo-terminal whose output is drawn by
// libvterm, so tests see the screen a user would see.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace vorline::e2e {

// Upper bound for every wait; a healthy run finishes far sooner.
constexpr int default_timeout_ms = 10000;
constexpr int default_quiet_ms = 80;

struct PtyOptions {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH when it has no '/'
    int rows = 25;
    int columns = 80;
    // Applied in order over the inherited environment after the defaults
    // below: "NAME=value" sets, "NAME" removes, "PREFIX*" removes all matches.
    std::vector<std::string> env;
    // -1 keeps the stream on the pty; otherwise the child gets a copy of this
    // descriptor. The caller keeps and closes its own copy.
    int stdin_fd = -1;
    int stdout_fd = -1;
    int stderr_fd = -1;
    // Line discipline settings for the new pty; kernel defaults when empty.
    std::optional<termios> initial_termios;
    // Written into the emulator before the program starts: a terminal the
    // user had set up (a cursor style of their own).
    std::string emulator_setup;
    // The emulator's answers to the program's questions go through this
    // before they reach the program: a terminal that answers otherwise, or
    // not at all. Unset: as the emulator gives them.
    std::function<std::string(const std::string&)> answer;
};

// Answers for a terminal that answers nothing.
inline std::string no_answer(const std::string&) {
    return {};
}

// What every child gets before PtyOptions::env: a known terminal and locale,
// no session or emulator hints.
const std::vector<std::string>& default_env_changes();

enum class CursorShape { block, underline, bar };

struct ExitStatus {
    bool exited = false;  // normal exit with code
    int code = 0;
    int signal = 0;  // when killed by a signal
};

struct PtyTerminal {
    PtyTerminal() = default;
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;
    ~PtyTerminal();  // kills the child's process group if it still runs

    std::string error;  // why pty_start failed

    pid_t pid = -1;
    int master = -1;
    int exit_descriptor = -1;    // readable once the child has ended; -1 where none
    bool master_closed = false;  // the slave side is gone (EIO)
    std::optional<ExitStatus> exit_status;
    rusage usage{};  // of the reaped child

    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 0;
    int columns = 0;

    // Terminal properties as the program last set them.
    bool cursor_visible = true;
    bool cursor_blink = true;
    CursorShape cursor_shape = CursorShape::block;
    bool alt_screen = false;
    int mouse_mode = 0;
    std::string title;
    int bells = 0;
    std::vector<std::string> scrolled_off;  // rows pushed off the top, oldest first

    std::string output;   // every byte the program wrote to the pty
    std::string answers;  // terminal replies waiting to be written back
    std::function<std::string(const std::string&)> answer;  // PtyOptions::answer
    std::string* capture = nullptr;
    std::vector<std::string> keys_sent;  // readable, for failure messages

    termios termios_before{};  // as the pty was before the child started
    termios termios_after{};   // as the child left it
    bool termios_after_valid = false;

    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point last_output;
    std::chrono::steady_clock::time_point last_input;
};

// --- Start and stop ---------------------------------------------------------

// Returns false with t.error set when the pty, fork or exec fails. Once per
// PtyTerminal.
bool pty_start(PtyTerminal& t, const PtyOptions& options);
bool pty_running(PtyTerminal& t);
void pty_signal(PtyTerminal& t, int signal);
// New window size for the pty (the child gets SIGWINCH) and the emulator.
void pty_resize(PtyTerminal& t, int rows, int columns);
// Pumps output while waiting; on exit records status, usage and termios_after.
bool pty_wait_exit(PtyTerminal& t, int timeout_ms = default_timeout_ms);
std::string describe_exit(const PtyTerminal& t);
// User plus system time of the child (its own, not its children's).
std::chrono::microseconds pty_cpu_time(PtyTerminal& t);

// --- Input --------------------------------------------------------------------

enum class Key {
    enter,
    backspace,
    tab,
    shift_tab,
    escape,
    ctrl_c,
    up,
    down,
    left,
    right,
    home,
    end,
    insert,
    del,
    page_up,
    page_down,
    ctrl_left,
    ctrl_right,
    ctrl_home,
    ctrl_end,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// The bytes xterm sends; application_cursor is DECCKM (ESC [ ? 1 h).
std::string key_bytes(Key key, bool application_cursor = false);
std::string key_name(Key key);
// Whether the program has put the terminal in application cursor-key mode.
bool pty_application_cursor(PtyTerminal& t);

void pty_type(PtyTerminal& t, std::string_view bytes);
void pty_press(PtyTerminal& t, Key key, int times = 1);
void pty_ctrl(PtyTerminal& t, char letter);  // 'c' sends 03h

// --- Waiting --------------------------------------------------------------------

// Reads whatever output arrives within timeout_ms (0: only what is there).
// Returns the number of bytes read.
size_t pty_pump(PtyTerminal& t, int timeout_ms);
// Keeps reading output for duration_ms. Only for letting time pass in idle-CPU
// measurements; never as a wait before looking at the screen.
void pty_pump_for(PtyTerminal& t, int duration_ms);
// Lets duration_ms pass while the program waits: it must still run and
// have used less than a tenth of that time in CPU.
::testing::AssertionResult pty_idles(PtyTerminal& t, int duration_ms = 1000);
bool pty_wait_until(PtyTerminal& t, const std::function<bool(PtyTerminal&)>& condition,
                    int timeout_ms = default_timeout_ms);
bool pty_wait_text(PtyTerminal& t, std::string_view text, int timeout_ms = default_timeout_ms);
bool pty_wait_row(PtyTerminal& t, int row, std::string_view text,
                  int timeout_ms = default_timeout_ms);
bool pty_wait_cursor(PtyTerminal& t, int row, int column, int timeout_ms = default_timeout_ms);
// Waits until the screen shows something (or the child is gone) and nothing
// has been written or typed for quiet_ms.
bool pty_settle(PtyTerminal& t, int quiet_ms = default_quiet_ms,
                int timeout_ms = default_timeout_ms);

// --- Reading the screen ---------------------------------------------------------

struct CellColor {
    bool is_default = true;
    int index = -1;  // palette index, -1 for direct colour
    uint8_t red = 0, green = 0, blue = 0;
};

struct Cell {
    std::string glyph;  // UTF-8; " " for an empty cell
    int width = 1;
    CellColor fg, bg;
    bool bold = false, underline = false, italic = false, blink = false, reverse = false;
};

struct CursorPos {
    int row = 0;  // 1-based
    int column = 0;
    bool operator==(const CursorPos&) const = default;
};

std::string pty_row(const PtyTerminal& t, int row, bool trim = true);  // 1-based
std::vector<std::string> pty_rows(const PtyTerminal& t, bool trim = true);
std::string pty_screen_text(const PtyTerminal& t);  // trimmed rows joined by '\n'
Cell pty_cell(const PtyTerminal& t, int row, int column);
CursorPos pty_cursor(const PtyTerminal& t);
// First place of text on the screen; row 0 when it is not there.
CursorPos pty_find(const PtyTerminal& t, std::string_view text);
bool pty_screen_blank(const PtyTerminal& t);

// A row as the terminal shows it: text cut or filled with blanks to width
// cells; a cell's glyph may take several UTF-8 bytes.
std::string padded(std::string_view text, int width);
// Waits until the row shows the prompt alone and line entry waits behind it.
bool pty_wait_prompt(PtyTerminal& t, int row, std::string_view prompt,
                     int timeout_ms = default_timeout_ms);
// The whole screen, row by row, untrimmed (blanks the program wrote count);
// rows past the expected ones blank.
void pty_expect_screen(const PtyTerminal& t, const std::vector<std::string>& expected_rows);

// Everything a user would notice once the program has given the terminal up
// (cursor, shape, alternate screen, autowrap, scroll region, pen), one line
// each; empty when it is as a fresh terminal. Draws over the screen.
std::string pty_left_differently(PtyTerminal& t);

// Every row numbered, cursor, visibility, shape, bells, exit and keys sent.
std::string pty_dump(const PtyTerminal& t);

// --- The line discipline ----------------------------------------------------------

bool pty_termios_now(const PtyTerminal& t, termios& out);
// Field-by-field differences ("lflag: -echo"), empty when equal.
std::string termios_diff(const termios& before, const termios& after);

// --- Redirection helpers ------------------------------------------------------------

// A temporary file, removed again when it goes out of scope.
struct ScratchFile {
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();
    std::string path;
    int fd = -1;  // read-write, positioned at the start
};

// Creates the file holding content; false when it cannot.
bool scratch_file_create(ScratchFile& file, std::string_view content = {});
std::string read_whole_file(const std::string& path);
// Reads a descriptor to its end (a pipe after the writer closed it).
std::string read_to_end(int fd, int timeout_ms = default_timeout_ms);

// C-style escaping of control bytes, for messages.
std::string escape_bytes(std::string_view bytes);

}  // namespace vorline::e2e

// Assertions that show the screen when they fail.
#define PTY_EXPECT(t, condition) EXPECT_TRUE(condition) << ::vorline::e2e::pty_dump(t)
#define PTY_ASSERT(t, condition) ASSERT_TRUE(condition) << ::vorline::e2e::pty_dump(t)
#define PTY_EXPECT_EQ(t, a, b) EXPECT_EQ(a, b) << ::vorline::e2e::pty_dump(t)
#define PTY_ASSERT_EQ(t, a, b) ASSERT_EQ(a, b) << ::vorline::e2e::pty_dump(t)
