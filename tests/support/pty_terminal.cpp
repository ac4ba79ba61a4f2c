/*
 * Runs a child program on a pseudo-terminal and feeds what it writes to a libvterm emulator, so
 * that tests can read the result as rows, cells and a cursor. pty_start builds the emulator, the
 * pty and the child; after that, output moves only while a caller pumps. A pump drains the master
 * through feed, which records the bytes, updates the emulator and sends its replies back, and then
 * collects the child's exit status. The waiting functions are loops of pumps around a condition,
 * while the screen readers show the state as of the last pump. Rows and columns count from 1 here
 * and from 0 in libvterm. Helpers for comparing termios settings, scratch files and printable
 * bytes complete it.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>

#include "system_calls.h"

extern char** environ;

namespace vorline::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0, because a negative timeout would make poll wait for ever. The cast drops
// fractions, so less than 1 ms left already counts as expired.
int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// The value's range picks one to four bytes: a lead byte, then six bits in each continuation byte.
// U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The right half of a wide glyph holds this marker instead of a character.
constexpr uint32_t wide_continuation = 0xFFFFFFFFu;

// A cell never written holds 0 and reads as a blank, so callers can't tell it from a typed space.
// One cell may hold a base character and combining marks; the list ends at a 0 or when the array
// is full, hence both loop conditions.
std::string cell_glyph(const uint32_t* chars) {
    if (chars[0] == 0 || chars[0] == wide_continuation) return " ";
    std::string glyph;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && chars[i] != 0; ++i)
        append_utf8(glyph, chars[i]);
    return glyph;
}

// A row as text plus the byte offset where each column starts.
struct RowText {
    std::string text;
    // One entry per screen column, the right half of a wide glyph included. A three-byte wide
    // glyph followed by "a" gives 0, 3, 3: the second half shares its offset with the column after
    // it.
    std::vector<size_t> column_offsets;
};

RowText row_text(const PtyTerminal& t, int row) {
    RowText r;
    for (int col = 0; col < t.columns; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(t.screen, VTermPos{row - 1, col}, &cell);
        // Stored before the check for a right half, so that the index into this list stays equal
        // to the column. pty_find relies on that.
        r.column_offsets.push_back(r.text.size());
        if (cell.chars[0] == wide_continuation) continue;
        r.text += cell_glyph(cell.chars);
    }
    return r;
}

void trim_right(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Declared early because the calls form a circle: feed calls flush_answers, which calls
// write_bytes, which may drain the master and so feed again.
void flush_answers(PtyTerminal& t);

// libvterm callbacks; user is the PtyTerminal.

void on_output(const char* bytes, size_t len, void* user) {
    // Receives what the emulator itself wants to send, such as replies to queries. The bytes are
    // only queued: this runs inside vterm_input_write, and sending from here could drain the
    // master and enter that function a second time. While capture is set they go to that string
    // instead and never reach the child.
    auto& t = *static_cast<PtyTerminal*>(user);
    if (t.capture != nullptr) {
        t.capture->append(bytes, len);
    } else {
        t.answers.append(bytes, len);
    }
}

// Copies the emulator's modes into the PtyTerminal, where the prompt wait, the leftover check and
// the dump read them. Returning 1 accepts the change; libvterm doesn't store a property whose
// callback returns 0.
int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto& t = *static_cast<PtyTerminal*>(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            t.cursor_visible = val->boolean != 0;
            break;
        case VTERM_PROP_CURSORBLINK:
            t.cursor_blink = val->boolean != 0;
            break;
        case VTERM_PROP_ALTSCREEN:
            t.alt_screen = val->boolean != 0;
            break;
        case VTERM_PROP_MOUSE:
            t.mouse_mode = val->number;
            break;
        case VTERM_PROP_TITLE:
            t.title = val->string != nullptr ? val->string : "";
            break;
        case VTERM_PROP_CURSORSHAPE:
            // A shape that is neither underline nor left bar counts as a block.
            t.cursor_shape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE
                                 ? CursorShape::underline
                             : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                                              : CursorShape::block;
            break;
        default:
            break;
    }
    return 1;
}

int on_bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells;
    return 1;
}

// Called with a row that scrolls off the top of the screen. It is kept as trimmed text, oldest
// first, and no callback is set for taking such rows back.
int on_pushline(int cols, const VTermScreenCell* cells, void* user) {
    auto& t = *static_cast<PtyTerminal*>(user);
    std::string line;
    for (int i = 0; i < cols; ++i) {
        if (cells[i].chars[0] == wide_continuation) continue;
        line += cell_glyph(cells[i].chars);
    }
    trim_right(line);
    t.scrolled_off.push_back(std::move(line));
    return 1;
}

// Nothing to do, since pty_resize updates rows and columns itself.
int on_resize(int, int, void*) {
    return 1;
}

// libvterm keeps the pointer and not a copy, so this table must outlive every terminal. The
// entries go by position. No damage callback is needed because the readers fetch cells when asked.
const VTermScreenCallbacks screen_callbacks = {
    nullptr,         // damage
    nullptr,         // moverect
    nullptr,         // movecursor
    on_settermprop,  // settermprop
    on_bell,         // bell
    on_resize,       // resize
    on_pushline,     // sb_pushline
    nullptr,         // sb_popline
};

// The child's output enters the emulator here. last_output is one of the two times from which
// pty_settle measures silence. The replies are flushed after the write, when the emulator has
// taken in the whole chunk.
void feed(PtyTerminal& t, const char* bytes, size_t len) {
    t.output.append(bytes, len);
    t.last_output = Clock::now();
    vterm_input_write(t.vt, bytes, len);
    flush_answers(t);
}

// Reads what is there without waiting; marks the master closed on EIO.
size_t drain(PtyTerminal& t) {
    if (t.master < 0 || t.master_closed) return 0;
    size_t total = 0;
    char buffer[65536];
    // Stops after about 1 MiB, so that a child which prints without pause can't keep a caller from
    // looking at its deadline. The next call goes on from there.
    while (total < (1u << 20)) {
        ssize_t n = read(t.master, buffer, sizeof buffer);
        if (n > 0) {
            feed(t, buffer, static_cast<size_t>(n));
            total += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The master is non-blocking, so this means that nothing is waiting right now, not
            // that the output has ended.
            break;
        } else {
            t.master_closed = true;  // EIO: nobody holds the slave side any more
            break;
        }
    }
    return total;
}

// Collects the child's exit once. The exit_status check keeps a later call from waiting on a
// process number the kernel may have given away again. With block false it returns at once if the
// child still runs.
void reap(PtyTerminal& t, bool block) {
    if (t.pid <= 0 || t.exit_status) return;
    int status = 0;
    rusage usage{};
    pid_t r;
    do {
        // wait4 also delivers the child's resource usage, which pty_cpu_time needs once the
        // process and its clock are gone.
        r = wait4(t.pid, &status, block ? 0 : WNOHANG, &usage);
    } while (r < 0 && errno == EINTR);
    // 0 means still running under WNOHANG and -1 means an error; both leave the terminal's record
    // as it was.
    if (r != t.pid) return;
    ExitStatus exit;
    if (WIFEXITED(status)) {
        exit.exited = true;
        exit.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.signal = WTERMSIG(status);
    }
    t.exit_status = exit;
    t.usage = usage;
    // Taken while the master is still open: asked through it, Linux returns the settings of the
    // child's side, here as the child left them.
    t.termios_after_valid = tcgetattr(t.master, &t.termios_after) == 0;
    if (t.exit_descriptor >= 0) {
        close(t.exit_descriptor);
        t.exit_descriptor = -1;
    }
    // Picks up output written between the last read and the exit. exit_status is already set, so
    // replies to queries in that output are dropped, not written to a process that has ended.
    drain(t);
}

bool child_alive(const PtyTerminal& t) {
    return t.pid > 0 && !t.exit_status;
}

// Nothing more can reach the screen.
bool finished(const PtyTerminal& t) {
    // Both halves matter: after the child's end, a process it started may still hold the slave
    // side and go on printing.
    return !child_alive(t) && t.master_closed;
}

// Writes everything despite short writes and a full input queue, with default_timeout_ms as the
// limit for the latter. On failure it records a test failure and drops the remaining bytes.
void write_bytes(PtyTerminal& t, std::string_view bytes) {
    auto deadline = Clock::now() + std::chrono::milliseconds(default_timeout_ms);
    while (!bytes.empty()) {
        ssize_t n = write(t.master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
            // The child is not reading; keep its output flowing meanwhile.
            pollfd p{t.master, POLLIN | POLLOUT, 0};
            // A child stuck on writing to a full pty can't get round to reading, so taking its
            // output may be what makes room. The 50 ms limit brings the loop back to the deadline
            // check.
            poll(&p, 1, 50);
            drain(t);
            continue;
        }
        ADD_FAILURE() << "writing to the pty failed: " << std::strerror(errno) << ", "
                      << bytes.size() << " bytes left";
        return;
    }
    // Set only after the last byte is accepted. pty_settle counts silence from here too, so it
    // can't take the quiet before a key's echo for a finished screen.
    t.last_input = Clock::now();
}

void flush_answers(PtyTerminal& t) {
    if (t.answers.empty() || t.master < 0) return;
    if (t.master_closed || !child_alive(t)) {
        t.answers.clear();  // nobody is left to read them
        return;
    }
    std::string pending;
    // The queue is emptied before sending because write_bytes may come back here through drain and
    // feed. The nested call then finds only newer replies, and nothing is sent twice.
    pending.swap(t.answers);
    // The hook sees the emulator's replies first and may change them; an empty result sends
    // nothing.
    if (t.answer) pending = t.answer(pending);
    if (!pending.empty()) write_bytes(t, pending);
}

// Does the PATH search that execve leaves out, using the child's environment and not the test's
// own. A name with a slash is returned unchecked, and a bad one then shows up as a failed exec. An
// empty PATH entry means the current directory: "/a::/b" tries /a, then ".", then /b.
std::string lookup_program(const std::string& name, const std::vector<std::string>& env) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    for (const auto& e : env) {
        if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
    }
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Takes three forms: "NAME=value" replaces, "NAME" removes, and "NAME*" removes each variable
// whose name starts with NAME. The old entries go before the new one is added, so the name can't
// end up in the list twice.
void apply_env_change(std::vector<std::string>& env, const std::string& change) {
    auto eq = change.find('=');
    std::string name = change.substr(0, eq);
    // A star is a wildcard only when there is no "=", and then only as the last character.
    bool prefix = eq == std::string::npos && !name.empty() && name.back() == '*';
    if (prefix) name.pop_back();
    std::erase_if(env, [&](const std::string& e) {
        std::string_view entry_name = std::string_view(e).substr(0, e.find('='));
        return prefix ? entry_name.starts_with(name) : entry_name == name;
    });
    if (eq != std::string::npos) env.push_back(change);
}

// VMIN and VTIME hold counts, so they print as numbers. The other slots hold characters: 3 becomes
// "^C" because 3 + '@' is 67, the code of 'C', and 0 stands for a switched-off key.
std::string cc_value(int index, cc_t value) {
    if (index == VMIN || index == VTIME) return std::to_string(value);
    if (value == 0) return "<undef>";
    if (value < 32) return std::string("^") + static_cast<char>(value + '@');
    if (value == 127) return "^?";
    return std::to_string(value);
}

struct FlagName {
    // May cover several bits, as CSIZE does; diff_flags then prints the field's value instead of
    // on and off.
    tcflag_t mask;
    const char* name;
};

const FlagName iflag_names[] = {
    {IGNBRK, "ignbrk"}, {BRKINT, "brkint"},   {IGNPAR, "ignpar"}, {PARMRK, "parmrk"},
    {INPCK, "inpck"},   {ISTRIP, "istrip"},   {INLCR, "inlcr"},   {IGNCR, "igncr"},
    {ICRNL, "icrnl"},   {IUCLC, "iuclc"},     {IXON, "ixon"},     {IXANY, "ixany"},
    {IXOFF, "ixoff"},   {IMAXBEL, "imaxbel"}, {IUTF8, "iutf8"},
};

const FlagName oflag_names[] = {
    {OPOST, "opost"},   {OLCUC, "olcuc"}, {ONLCR, "onlcr"}, {OCRNL, "ocrnl"}, {ONOCR, "onocr"},
    {ONLRET, "onlret"}, {OFILL, "ofill"}, {OFDEL, "ofdel"}, {NLDLY, "nldly"}, {CRDLY, "crdly"},
    {TABDLY, "tabdly"}, {BSDLY, "bsdly"}, {VTDLY, "vtdly"}, {FFDLY, "ffdly"},
};

// The speed and the character size are codes spread over several bits, so each is listed as one
// field and a change gives one line, not one for each bit.
const FlagName cflag_names[] = {
    {CBAUD | CBAUDEX, "baud"}, {CSIZE, "csize"},   {CSTOPB, "cstopb"},
    {CREAD, "cread"},          {PARENB, "parenb"}, {PARODD, "parodd"},
    {HUPCL, "hupcl"},          {CLOCAL, "clocal"}, {CRTSCTS, "crtscts"},
};

const FlagName lflag_names[] = {
    {ISIG, "isig"},       {ICANON, "icanon"}, {XCASE, "xcase"},   {ECHO, "echo"},
    {ECHOE, "echoe"},     {ECHOK, "echok"},   {ECHONL, "echonl"}, {ECHOCTL, "echoctl"},
    {ECHOPRT, "echoprt"}, {ECHOKE, "echoke"}, {FLUSHO, "flusho"}, {NOFLSH, "noflsh"},
    {TOSTOP, "tostop"},   {PENDIN, "pendin"}, {IEXTEN, "iexten"}, {EXTPROC, "extproc"},
};

// Adds a line for each named flag that differs, for example "lflag echo: on -> off", and one in
// octal for all changed bits without a name.
void diff_flags(std::ostringstream& out, const char* field, tcflag_t before, tcflag_t after,
                std::span<const FlagName> names) {
    tcflag_t known = 0;
    for (const auto& f : names) {
        known |= f.mask;
        if ((before & f.mask) == (after & f.mask)) continue;
        // Taking 1 from a power of two clears its only bit, so the AND is 0 just for single-bit
        // masks. For a mask of 060 octal, 060 & 057 leaves 040, so it prints as an octal field.
        bool single_bit = (f.mask & (f.mask - 1)) == 0;
        if (single_bit) {
            out << field << " " << f.name << ": " << ((before & f.mask) ? "on" : "off") << " -> "
                << ((after & f.mask) ? "on" : "off") << "\n";
        } else {
            char line[128];
            std::snprintf(line, sizeof line, "%s %s: 0%o -> 0%o\n", field, f.name,
                          static_cast<unsigned>(before & f.mask),
                          static_cast<unsigned>(after & f.mask));
            out << line;
        }
    }
    // known has gathered all the named masks by now, so a change in a bit missing from the table
    // is still reported.
    if ((before & ~known) != (after & ~known)) {
        char line[128];
        std::snprintf(line, sizeof line, "%s other bits: 0%o -> 0%o\n", field,
                      static_cast<unsigned>(before & ~known),
                      static_cast<unsigned>(after & ~known));
        out << line;
    }
}

}  // namespace

// --- Start and stop ---------------------------------------------------------

const std::vector<std::string>& default_env_changes() {
    // Applied from top to bottom, so the order counts: "LC_*" has to come before "LC_ALL=C.UTF-8"
    // or it would remove that setting again. Many terminal programs prefer LINES and COLUMNS to
    // the size of the pty, so inherited values could contradict the emulator.
    static const std::vector<std::string> changes = {
        "SSH_*",
        "TMUX*",
        "STY",
        "TERM_PROGRAM*",
        "VTE_VERSION",
        "COLORTERM",
        "LINES",
        "COLUMNS",
        "NO87",
        "VORLINE_LINES",
        "LC_*",
        "LANGUAGE",
        "TERM=xterm-256color",
        "LANG=C.UTF-8",
        "LC_ALL=C.UTF-8",
    };
    return changes;
}

// The order is fixed: reap needs the open master and drains the last output into the emulator, so
// the master is closed and the emulator freed only afterwards. The wait may block because SIGKILL
// can't be caught or ignored.
PtyTerminal::~PtyTerminal() {
    if (child_alive(*this)) {
        // The child leads its own session, so its group is ours to end.
        kill(-pid, SIGKILL);
        // Still reaches the child if no process group with its number exists.
        kill(pid, SIGKILL);
        reap(*this, true);
    }
    if (exit_descriptor >= 0) close(exit_descriptor);
    if (master >= 0) close(master);
    if (vt != nullptr) vterm_free(vt);
}

// On failure returns false with the reason in t.error. What was opened by then stays in t for the
// destructor to release. An object whose emulator has been made can't be started again, even after
// a failure.
bool pty_start(PtyTerminal& t, const PtyOptions& options) {
    if (t.vt != nullptr) {
        t.error = "already started";
        return false;
    }
    if (options.argv.empty()) {
        t.error = "no program given";
        return false;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const auto& change : default_env_changes()) apply_env_change(env, change);
    // Comes after the defaults, so a test's own settings win over them.
    for (const auto& change : options.env) apply_env_change(env, change);
    std::string program = lookup_program(options.argv[0], env);
    if (program.empty()) {
        t.error = "program not found: " + options.argv[0];
        return false;
    }
    // Everything the child needs is built before fork.
    std::vector<char*> argv;
    // The pointers borrow the strings in options.argv, and those below the strings in env. Neither
    // may change before the fork.
    for (const auto& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    t.rows = options.rows;
    t.columns = options.columns;
    t.vt = vterm_new(t.rows, t.columns);
    vterm_set_utf8(t.vt, 1);
    vterm_output_set_callback(t.vt, on_output, &t);
    t.screen = vterm_obtain_screen(t.vt);
    // Without this libvterm has no second buffer and refuses the switch, so alt_screen would never
    // become true.
    vterm_screen_enable_altscreen(t.screen, 1);
    vterm_screen_set_callbacks(t.screen, &screen_callbacks, &t);
    // Done after the callbacks are set, because the reset reports the starting cursor modes
    // through on_settermprop and so fills in the fields of t.
    vterm_screen_reset(t.screen, 1);
    // Puts the emulator into a state as if an earlier program had left it so. The bytes bypass
    // feed and don't appear in t.output, and replies to them are dropped because the child never
    // asked.
    if (!options.emulator_setup.empty()) {
        vterm_input_write(t.vt, options.emulator_setup.data(), options.emulator_setup.size());
        t.answers.clear();
    }
    t.answer = options.answer;

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(t.rows);
    ws.ws_col = static_cast<unsigned short>(t.columns);
    termios initial{};
    if (options.initial_termios) initial = *options.initial_termios;
    int slave = -1;
    if (support::open_pty(t.master, slave, options.initial_termios ? &initial : nullptr, &ws) !=
        0) {
        t.error = std::string("pty: ") + std::strerror(errno);
        return false;
    }
    fcntl(t.master, F_SETFD, FD_CLOEXEC);
    // A copy of the slave side left open in some other started program would keep this master from
    // ever reporting that it is closed.
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // Read before the child exists, so it is the baseline to which the settings after its exit can
    // be compared.
    tcgetattr(t.master, &t.termios_before);

    // Reports a failed exec; closes by itself on a successful one.
    int report[2];
    if (support::pipe_cloexec(report) != 0) {
        t.error = std::string("pipe: ") + std::strerror(errno);
        close(slave);
        return false;
    }

    t.started = Clock::now();
    // Gives pty_settle a starting point before there is any output or input.
    t.last_output = t.started;
    t.last_input = t.started;
    pid_t pid = fork();
    if (pid < 0) {
        t.error = std::string("fork: ") + std::strerror(errno);
        close(slave);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        int failure = 0;
        // The first error is kept: each later step runs only while failure is 0, and that errno is
        // what the parent reads from the pipe.
        if (support::make_controlling_terminal(slave) != 0) failure = errno;
        // dup2 makes a descriptor without the close-on-exec flag, so a stream opened with that
        // flag still reaches the program as 0, 1 or 2. A negative number leaves the stream as it
        // is.
        if (failure == 0 && options.stdin_fd >= 0 && dup2(options.stdin_fd, 0) < 0) failure = errno;
        if (failure == 0 && options.stdout_fd >= 0 && dup2(options.stdout_fd, 1) < 0)
            failure = errno;
        if (failure == 0 && options.stderr_fd >= 0 && dup2(options.stderr_fd, 2) < 0)
            failure = errno;
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        // Ignored signals stay ignored across an exec, so a test runner that ignores SIGINT would
        // pass this on. The calls for SIGKILL and SIGSTOP fail without effect.
        for (int s = 1; s < NSIG; ++s) sigaction(s, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        // The mask of blocked signals survives the exec as well.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The test's other descriptors (pipe ends above all) must not leak.
        support::close_descriptors_except(report[1]);
        if (failure == 0) {
            execve(program.c_str(), argv.data(), envp.data());
            failure = errno;
        }
        // Reached only after a failure, since a successful execve doesn't return. An int is small
        // enough for a pipe to take whole, so the parent gets all of it or nothing.
        ssize_t ignored = write(report[1], &failure, sizeof failure);
        (void)ignored;
        // Leaves without running the exit handlers or flushing the stdio buffers copied from the
        // test process.
        _exit(127);
    }
    t.pid = pid;
    // As long as the parent held the slave side, the master would never report it closed after the
    // child's end.
    close(slave);
    // The read below ends only when no write end is left, so the parent's own must go first.
    close(report[1]);
    int failure = 0;
    ssize_t n;
    do {
        // Blocks until the child's fate is known. A successful exec closes the pipe and gives 0
        // bytes; a failed step gives the whole errno.
        n = read(report[0], &failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof failure)) {
        // The child is on its way to _exit, so this wait is short and leaves no zombie.
        reap(t, true);
        t.error = "cannot start " + program + ": " + std::strerror(failure);
        return false;
    }
    // drain and write_bytes depend on this: they take EAGAIN as "not now", where a blocking master
    // would hang them.
    fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK);
    // Lets poll wake up when the child ends. If there is none, pty_pump asks at least every 10 ms
    // instead.
    t.exit_descriptor = support::process_exit_descriptor(pid);
    return true;
}

bool pty_running(PtyTerminal& t) {
    reap(t, false);
    return child_alive(t);
}

void pty_signal(PtyTerminal& t, int signal) {
    // The check reaps first, so a signal can't go to a process number that is no longer the
    // child's. Only the child itself gets it, not its group.
    if (pty_running(t)) kill(t.pid, signal);
}

void pty_resize(PtyTerminal& t, int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    // The kernel tells the terminal's foreground group with SIGWINCH. Output still unread at this
    // moment will be drawn at the new size.
    ioctl(t.master, TIOCSWINSZ, &ws);
    vterm_set_size(t.vt, rows, columns);
    t.rows = rows;
    t.columns = columns;
    t.keys_sent.push_back("<resize " + std::to_string(rows) + "x" + std::to_string(columns) + ">");
}

// Keeps pumping while it waits, because a child blocked on a full pty could never reach its exit.
// The status is checked before the time, so a timeout of 0 still notices a child that has ended.
bool pty_wait_exit(PtyTerminal& t, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        reap(t, false);
        if (t.exit_status) return true;
        int left = remaining_ms(deadline);
        if (left == 0) return false;
        pty_pump(t, std::min(left, 100));
    }
}

std::string describe_exit(const PtyTerminal& t) {
    if (t.pid <= 0) return "not started";
    if (!t.exit_status) return "running";
    if (t.exit_status->exited) return "exited with code " + std::to_string(t.exit_status->code);
    return "killed by signal " + std::to_string(t.exit_status->signal) + " (" +
           strsignal(t.exit_status->signal) + ")";
}

// User and system time together, from two sources: the usage saved by reap once the child has
// ended, its CPU clock before that. It gives 0 if nothing was started or the clock can't be read.
std::chrono::microseconds pty_cpu_time(PtyTerminal& t) {
    using std::chrono::microseconds;
    reap(t, false);
    if (t.exit_status) {
        auto us = [](const timeval& tv) { return tv.tv_sec * 1000000LL + tv.tv_usec; };
        return microseconds(us(t.usage.ru_utime) + us(t.usage.ru_stime));
    }
    if (t.pid <= 0) return microseconds(0);
    clockid_t clock;
    timespec ts{};
    if (clock_getcpuclockid(t.pid, &clock) == 0 && clock_gettime(clock, &ts) == 0)
        return microseconds(ts.tv_sec * 1000000LL + ts.tv_nsec / 1000);
    return microseconds(0);
}

// --- Input --------------------------------------------------------------------

std::string key_bytes(Key key, bool application_cursor) {
    // Programs can switch the cursor keys to a second form; only the arrows, Home and End below
    // follow that mode.
    const std::string cursor = application_cursor ? "\x1bO" : "\x1b[";
    switch (key) {
        case Key::enter:
            return "\r";
        case Key::backspace:
            return "\x7f";
        case Key::tab:
            return "\t";
        case Key::shift_tab:
            return "\x1b[Z";
        case Key::escape:
            return "\x1b";
        case Key::ctrl_c:
            return "\x03";
        case Key::up:
            return cursor + "A";
        case Key::down:
            return cursor + "B";
        case Key::right:
            return cursor + "C";
        case Key::left:
            return cursor + "D";
        case Key::home:
            return cursor + "H";
        case Key::end:
            return cursor + "F";
        case Key::insert:
            return "\x1b[2~";
        case Key::del:
            return "\x1b[3~";
        case Key::page_up:
            return "\x1b[5~";
        case Key::page_down:
            return "\x1b[6~";
        case Key::ctrl_left:
            // The 5 is xterm's code for Ctrl: 1 plus 4. These forms are the same in both cursor
            // modes.
            return "\x1b[1;5D";
        case Key::ctrl_right:
            return "\x1b[1;5C";
        case Key::ctrl_home:
            return "\x1b[1;5H";
        case Key::ctrl_end:
            return "\x1b[1;5F";
        case Key::f1:
            return "\x1bOP";
        case Key::f2:
            return "\x1bOQ";
        case Key::f3:
            return "\x1bOR";
        case Key::f4:
            return "\x1bOS";
        case Key::f5:
            return "\x1b[15~";
        case Key::f6:
            // The numbers skip 16 here and 22 between F10 and F11, as xterm's do.
            return "\x1b[17~";
        case Key::f7:
            return "\x1b[18~";
        case Key::f8:
            return "\x1b[19~";
        case Key::f9:
            return "\x1b[20~";
        case Key::f10:
            return "\x1b[21~";
        case Key::f11:
            return "\x1b[23~";
        case Key::f12:
            return "\x1b[24~";
    }
    // The switch has no default, which lets a compiler warn when a new key lacks its bytes.
    return {};
}

std::string key_name(Key key) {
    switch (key) {
        case Key::enter:
            return "Enter";
        case Key::backspace:
            return "Backspace";
        case Key::tab:
            return "Tab";
        case Key::shift_tab:
            return "Shift-Tab";
        case Key::escape:
            return "Esc";
        case Key::ctrl_c:
            return "Ctrl-C";
        case Key::up:
            return "Up";
        case Key::down:
            return "Down";
        case Key::right:
            return "Right";
        case Key::left:
            return "Left";
        case Key::home:
            return "Home";
        case Key::end:
            return "End";
        case Key::insert:
            return "Ins";
        case Key::del:
            return "Del";
        case Key::page_up:
            return "PgUp";
        case Key::page_down:
            return "PgDn";
        case Key::ctrl_left:
            return "Ctrl-Left";
        case Key::ctrl_right:
            return "Ctrl-Right";
        case Key::ctrl_home:
            return "Ctrl-Home";
        case Key::ctrl_end:
            return "Ctrl-End";
        default:
            break;
    }
    // Needs f1 to f12 to be consecutive in the enum: f3 lies 2 after f1 and gives "F3". A new key
    // of another kind needs its own case above, or it would be named as an F key.
    int f = static_cast<int>(key) - static_cast<int>(Key::f1) + 1;
    return "F" + std::to_string(f);
}

bool pty_application_cursor(PtyTerminal& t) {
    // libvterm tracks DECCKM but only shows it in how it encodes a key.
    std::string encoded;
    // Diverts on_output for one call, so that the test key is examined here and not sent to the
    // child.
    t.capture = &encoded;
    vterm_keyboard_key(t.vt, VTERM_KEY_UP, VTERM_MOD_NONE);
    t.capture = nullptr;
    return encoded == "\x1bOA";
}

void pty_type(PtyTerminal& t, std::string_view bytes) {
    // Logged in escaped form for pty_dump, while the child gets the bytes unchanged.
    t.keys_sent.push_back("\"" + escape_bytes(bytes) + "\"");
    write_bytes(t, bytes);
}

void pty_press(PtyTerminal& t, Key key, int times) {
    pty_pump(t, 0);  // a mode switch may be waiting in the output
    // The mode is asked once, before the first press, and the same bytes serve all repeats.
    std::string bytes = key_bytes(key, pty_application_cursor(t));
    t.keys_sent.push_back(key_name(key) + (times > 1 ? " x" + std::to_string(times) : ""));
    for (int i = 0; i < times; ++i) write_bytes(t, bytes);
}

void pty_ctrl(PtyTerminal& t, char letter) {
    // Keeping the low five bits gives the control code for either case: 'c' (0x63) and 'C' (0x43)
    // both become 3.
    char byte = static_cast<char>(letter & 0x1F);
    t.keys_sent.push_back(std::string("Ctrl-") +
                          static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter));
    write_bytes(t, std::string_view(&byte, 1));
}

// --- Waiting --------------------------------------------------------------------

size_t pty_pump(PtyTerminal& t, int timeout_ms) {
    // Waits at most timeout_ms for output or the child's exit, then takes what is there and
    // returns how many bytes came. With 0 it doesn't wait.
    if (t.master < 0) return 0;
    // Sent before the wait, since the child may be silent precisely because it expects these
    // replies.
    flush_answers(t);
    pollfd fds[2];
    nfds_t n = 0;
    // A closed master would make poll return at once each time, so it is left out.
    if (!t.master_closed) fds[n++] = pollfd{t.master, POLLIN, 0};
    if (t.exit_descriptor >= 0 && child_alive(t)) fds[n++] = pollfd{t.exit_descriptor, POLLIN, 0};
    // Without an exit descriptor an exit can only be noticed by asking again.
    if (t.exit_descriptor < 0 && child_alive(t)) timeout_ms = std::min(timeout_ms, 10);
    if (n > 0 && timeout_ms > 0) {
        int r;
        do {
            r = poll(fds, n, timeout_ms);
        } while (r < 0 && errno == EINTR);
    }
    size_t total = drain(t);
    // reap may drain the child's last output itself, so those bytes are counted by the growth of
    // t.output.
    size_t before = t.output.size();
    reap(t, false);
    return total + (t.output.size() - before);
}

void pty_pump_for(PtyTerminal& t, int duration_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(duration_ms);
    // Arriving output doesn't end the wait; only the time or a finished terminal does.
    for (int left = duration_ms; left > 0; left = remaining_ms(deadline)) {
        if (finished(t)) return;
        pty_pump(t, left);
    }
}

::testing::AssertionResult pty_idles(PtyTerminal& t, int duration_ms) {
    // Tells a child that sleeps from one that spins: its CPU time must stay below a tenth of the
    // wall time. Over 500 ms, 40 ms of CPU passes (400 < 500) and 60 ms fails (600).
    auto cpu_before = pty_cpu_time(t);
    auto wall_before = std::chrono::steady_clock::now();
    pty_pump_for(t, duration_ms);
    auto wall = std::chrono::steady_clock::now() - wall_before;
    auto cpu = pty_cpu_time(t) - cpu_before;
    // An ended child uses no CPU either, so it must be ruled out before the comparison.
    if (!pty_running(t)) return ::testing::AssertionFailure() << "not running";
    if (cpu * 10 < wall) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cpu " << cpu.count() << " us";
}

// The condition is tested after a pump and before the deadline, so it is tried at least once, even
// with a timeout of 0 or a child that has ended.
bool pty_wait_until(PtyTerminal& t, const std::function<bool(PtyTerminal&)>& condition,
                    int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pty_pump(t, 0);
        if (condition(t)) return true;
        int left = remaining_ms(deadline);
        // Once finished, nothing more can change the screen, so waiting out the time would be
        // useless.
        if (left == 0 || finished(t)) return false;
        pty_pump(t, std::min(left, 50));
    }
}

bool pty_wait_text(PtyTerminal& t, std::string_view text, int timeout_ms) {
    return pty_wait_until(
        t, [&](PtyTerminal& x) { return pty_find(x, text).row != 0; }, timeout_ms);
}

bool pty_wait_row(PtyTerminal& t, int row, std::string_view text, int timeout_ms) {
    // The row keeps its trailing blanks, so a text that ends in a space, as the prompts do, can
    // match. It may stand anywhere in the row.
    return pty_wait_until(
        t, [&](PtyTerminal& x) { return pty_row(x, row, false).find(text) != std::string::npos; },
        timeout_ms);
}

bool pty_wait_cursor(PtyTerminal& t, int row, int column, int timeout_ms) {
    return pty_wait_until(
        t,
        [&](PtyTerminal& x) {
            return pty_cursor(x) == CursorPos{row, column};
        },
        timeout_ms);
}

// Returns true once something is shown and neither output nor input has come for quiet_ms, and
// false when the time runs out first.
bool pty_settle(PtyTerminal& t, int quiet_ms, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    auto quiet = std::chrono::milliseconds(quiet_ms);
    for (;;) {
        pty_pump(t, 0);
        // A blank screen of a live child may just mean that it is still starting, so silence alone
        // isn't enough. After the child's end a blank screen is accepted.
        bool shown = !pty_screen_blank(t) || !child_alive(t);
        auto now = Clock::now();
        auto since = now - std::max(t.last_output, t.last_input);
        if (shown && since >= quiet) return true;
        int left = remaining_ms(deadline);
        if (left == 0) return false;
        int wait = 50;
        if (shown) {
            // The cast drops fractions, so 1 is added: with 20.4 ms of silence to go, a wait of 20
            // would wake too early, and 21 is enough.
            wait =
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(quiet - since).count()) +
                1;
        }
        pty_pump(t, std::max(1, std::min(wait, left)));
    }
}

// --- Reading the screen ---------------------------------------------------------

std::string pty_row(const PtyTerminal& t, int row, bool trim) {
    // A row outside the screen gives an empty string, not an error.
    if (row < 1 || row > t.rows) return {};
    std::string text = row_text(t, row).text;
    if (trim) trim_right(text);
    return text;
}

std::vector<std::string> pty_rows(const PtyTerminal& t, bool trim) {
    std::vector<std::string> rows;
    for (int r = 1; r <= t.rows; ++r) rows.push_back(pty_row(t, r, trim));
    return rows;
}

std::string pty_screen_text(const PtyTerminal& t) {
    std::string text;
    for (int r = 1; r <= t.rows; ++r) {
        // The newline goes between rows, so the text doesn't end in one. Trailing blanks of each
        // row are trimmed.
        if (r > 1) text += '\n';
        text += pty_row(t, r);
    }
    return text;
}

Cell pty_cell(const PtyTerminal& t, int row, int column) {
    Cell c;
    VTermScreenCell cell{};
    // A position outside the screen gives a Cell with its default values.
    if (row < 1 || row > t.rows || column < 1 || column > t.columns) return c;
    vterm_screen_get_cell(t.screen, VTermPos{row - 1, column - 1}, &cell);
    c.glyph = cell_glyph(cell.chars);
    c.width = cell.width;
    auto convert = [&](const VTermColor& color, bool foreground) {
        CellColor out;
        out.is_default =
            foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color);
        // -1 marks a colour that isn't from the palette.
        out.index = VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : -1;
        // The conversion overwrites its argument, so it works on a copy.
        VTermColor rgb = color;
        vterm_screen_convert_color_to_rgb(t.screen, &rgb);
        out.red = rgb.rgb.red;
        out.green = rgb.rgb.green;
        out.blue = rgb.rgb.blue;
        return out;
    };
    c.fg = convert(cell.fg, true);
    c.bg = convert(cell.bg, false);
    c.bold = cell.attrs.bold;
    c.underline = cell.attrs.underline != 0;
    c.italic = cell.attrs.italic;
    c.blink = cell.attrs.blink;
    c.reverse = cell.attrs.reverse;
    return c;
}

CursorPos pty_cursor(const PtyTerminal& t) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(t.vt), &pos);
    return CursorPos{pos.row + 1, pos.col + 1};
}

// Searches from the top and returns the first match. A text that runs over the end of a row isn't
// found.
CursorPos pty_find(const PtyTerminal& t, std::string_view text) {
    for (int r = 1; r <= t.rows; ++r) {
        RowText row = row_text(t, r);
        size_t at = row.text.find(text);
        if (at == std::string::npos) continue;
        // Turns the byte offset into a column by counting the columns that start at or before it.
        // With offsets 0, 3, 3 for a wide glyph and "a", the "a" at byte 3 gives 3, its true
        // column, and not the glyph's right half.
        auto col = std::upper_bound(row.column_offsets.begin(), row.column_offsets.end(), at) -
                   row.column_offsets.begin();
        return CursorPos{r, static_cast<int>(col)};
    }
    return CursorPos{};
}

bool pty_screen_blank(const PtyTerminal& t) {
    for (int r = 1; r <= t.rows; ++r) {
        // Rows are compared as trimmed text, so blanks with a background colour still count as
        // blank.
        if (!pty_row(t, r).empty()) return false;
    }
    return true;
}

// Brings text to exactly width characters by cutting or adding blanks, to compare with an
// untrimmed row. It counts characters and not screen cells, so it suits text without wide glyphs
// or combining marks. An "é" padded to 3 gets two blanks although it has two bytes.
std::string padded(std::string_view text, int width) {
    std::string row;
    int cells = 0;
    for (char byte : text) {
        bool starts_cell = (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
        // Stops only at the start of the next character, so the last one kept still gets all its
        // bytes.
        if (starts_cell && cells == width) break;
        cells += starts_cell;
        row += byte;
    }
    row.append(static_cast<size_t>(std::max(width - cells, 0)), ' ');
    return row;
}

bool pty_wait_prompt(PtyTerminal& t, int row, std::string_view prompt, int timeout_ms) {
    // size() counts bytes, so the prompt must be plain ASCII. "Input your wis: " has 16
    // characters, which puts the cursor in column 17.
    CursorPos behind{row, static_cast<int>(prompt.size()) + 1};
    return pty_wait_until(
        t,
        [&](PtyTerminal& x) {
            // The whole row must match, so leftovers of an old entry behind the prompt keep the
            // wait going.
            return pty_row(x, row, false) == padded(prompt, x.columns) && pty_cursor(x) == behind &&
                   x.cursor_visible;
        },
        timeout_ms);
}

void pty_expect_screen(const PtyTerminal& t, const std::vector<std::string>& expected_rows) {
    for (int row = 1; row <= t.rows; ++row) {
        // Rows beyond the end of the list must be blank.
        std::string expected =
            row <= static_cast<int>(expected_rows.size()) ? expected_rows[row - 1] : "";
        PTY_EXPECT_EQ(t, pty_row(t, row, false), padded(expected, t.columns)) << "row " << row;
    }
}

// Writes straight into the emulator what shows its modes, and reads them back.
std::string pty_left_differently(PtyTerminal& t) {
    // Gives a line for each mode left changed, or an empty string. It draws over the screen, so
    // the screen has to be read before this call.
    std::string wrong;
    if (!t.cursor_visible) wrong += "cursor hidden\n";
    // A blinking block is what the emulator's reset starts with.
    if (t.cursor_shape != CursorShape::block || !t.cursor_blink) wrong += "cursor shape kept\n";
    if (t.alt_screen) wrong += "alternate screen\n";
    std::string probe = "\x1b[2J\x1b[HY";
    // The newline on the last row scrolls the full screen: on 25 rows Z moves from row 25 to 24
    // and Y leaves row 1. With a smaller scroll region left set, this doesn't happen.
    probe += "\x1b[" + std::to_string(t.rows) + ";1HZ\n";
    // "ab" fills the last two columns, so "~" lands at the start of row 2 if autowrap is on and
    // stays in row 1 if it is off.
    probe += "\x1b[1;" + std::to_string(t.columns - 1) + "Hab~";
    probe += "\x1b[3;1Hx";
    vterm_input_write(t.vt, probe.data(), probe.size());
    if (pty_row(t, 1).starts_with("Y") || pty_row(t, t.rows - 1) != "Z") {
        wrong += "a scroll region is left set\n";
    }
    if (pty_cell(t, 2, 1).glyph != "~") wrong += "autowrap is left off\n";
    // The x was written without setting colours or attributes, so it shows those the program left
    // active.
    Cell pen = pty_cell(t, 3, 1);
    if (!pen.fg.is_default || !pen.bg.is_default || pen.bold || pen.reverse || pen.underline ||
        pen.blink || pen.italic) {
        wrong += "the pen is left coloured\n";
    }
    return wrong;
}

std::string pty_dump(const PtyTerminal& t) {
    std::ostringstream out;
    out << "\n";
    // Usable before a successful start too: without an emulator there is only the error to show.
    if (t.vt == nullptr) {
        out << "(no terminal: " << t.error << ")\n";
        return out.str();
    }
    CursorPos cursor = pty_cursor(t);
    const char* shape = t.cursor_shape == CursorShape::block       ? "block"
                        : t.cursor_shape == CursorShape::underline ? "underline"
                                                                   : "bar";
    out << "screen " << t.rows << "x" << t.columns << ", cursor row " << cursor.row << " column "
        << cursor.column << ", " << (t.cursor_visible ? "visible" : "hidden") << ", " << shape
        << (t.cursor_blink ? " blinking" : " steady") << ", bells " << t.bells
        << (t.alt_screen ? ", alternate screen" : "") << "\n";
    std::string border = "    +" + std::string(static_cast<size_t>(t.columns), '-') + "+\n";
    out << border;
    for (int r = 1; r <= t.rows; ++r) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d ", r);
        // Untrimmed between the bars, so that each row has the full width and the right border
        // lines up.
        out << number << "|" << pty_row(t, r, false) << "|" << (r == cursor.row ? " <- cursor" : "")
            << "\n";
    }
    out << border;
    out << "child: " << describe_exit(t) << "\n";
    out << "keys sent:";
    if (t.keys_sent.empty()) out << " (none)";
    for (const auto& k : t.keys_sent) out << " " << k;
    out << "\n";
    return out.str();
}

// --- The line discipline ----------------------------------------------------------

bool pty_termios_now(const PtyTerminal& t, termios& out) {
    // Shows the settings in force now, while the child may still run. Returns false if there is no
    // pty.
    return t.master >= 0 && tcgetattr(t.master, &out) == 0;
}

// One line for each difference, in the form "before -> after", and an empty string if nothing
// compared here differs.
std::string termios_diff(const termios& a, const termios& b) {
    std::ostringstream out;
    diff_flags(out, "iflag", a.c_iflag, b.c_iflag, iflag_names);
    diff_flags(out, "oflag", a.c_oflag, b.c_oflag, oflag_names);
    diff_flags(out, "cflag", a.c_cflag, b.c_cflag, cflag_names);
    diff_flags(out, "lflag", a.c_lflag, b.c_lflag, lflag_names);
    static const std::pair<int, const char*> cc_names[] = {
        {VINTR, "intr"},     {VQUIT, "quit"},       {VERASE, "erase"},   {VKILL, "kill"},
        {VEOF, "eof"},       {VTIME, "time"},       {VMIN, "min"},       {VSWTC, "swtch"},
        {VSTART, "start"},   {VSTOP, "stop"},       {VSUSP, "susp"},     {VEOL, "eol"},
        {VREPRINT, "rprnt"}, {VDISCARD, "discard"}, {VWERASE, "werase"}, {VLNEXT, "lnext"},
        {VEOL2, "eol2"},
    };
    for (const auto& [index, name] : cc_names) {
        if (a.c_cc[index] == b.c_cc[index]) continue;
        out << "cc " << name << ": " << cc_value(index, a.c_cc[index]) << " -> "
            << cc_value(index, b.c_cc[index]) << "\n";
    }
    if (a.c_line != b.c_line) {
        out << "line discipline: " << int(a.c_line) << " -> " << int(b.c_line) << "\n";
    }
    if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b)) {
        out << "speed: " << cfgetispeed(&a) << "/" << cfgetospeed(&a) << " -> " << cfgetispeed(&b)
            << "/" << cfgetospeed(&b) << "\n";
    }
    return out.str();
}

// --- Redirection helpers ------------------------------------------------------------

ScratchFile::~ScratchFile() {
    if (fd >= 0) close(fd);
    // The path is empty unless a file was really made.
    if (!path.empty()) unlink(path.c_str());
}

bool scratch_file_create(ScratchFile& file, std::string_view content) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/vorline-e2e-XXXXXX";
    // mkostemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Stored before the content is written, so the destructor removes the file even if writing
    // fails.
    file.fd = fd;
    file.path = name.data();
    while (!content.empty()) {
        ssize_t n = write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        content.remove_prefix(static_cast<size_t>(n));
    }
    // Rewinds, so that a child given this descriptor as its input reads from the first byte.
    return lseek(fd, 0, SEEK_SET) == 0;
}

// A file that can't be opened gives an empty string, just as an empty file does.
std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Reads until the end of the data, an error or the timeout, and returns what came in each case. On
// a pipe the end comes only when all write ends are closed, the caller's own included.
std::string read_to_end(int fd, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string data;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, remaining_ms(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // timed out: return what came
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}

// Makes control bytes readable in messages: the Up key's bytes print as \e[A. Backslashes and
// quotes are escaped too, so the result can stand between quotes. Bytes from 0x80 up pass
// unchanged, which keeps UTF-8 text legible.
std::string escape_bytes(std::string_view bytes) {
    std::string out;
    // Unsigned, because as a signed char a byte above 0x7F would be negative and be taken for a
    // control byte.
    for (unsigned char c : bytes) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\x1b':
                out += "\\e";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace vorline::e2e
