// The program in a pseudo-terminal against bash's line editor (or /bin/true
// and cat) in the same run: key echo latency, bytes sent per editing action,
// CPU used while waiting for a key, and the time to the first prompt.
//
//   pty_bench PROGRAM latency|bytes|idle|startup [REPETITIONS]
//
// Its own small driver rather than the tests' harness: nothing but forkpty
// and poll between a key and its echo, and no test framework to link.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "system_calls.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fixed window size. bytes() looks for a scroll region of rows 1 to 24, which fits only a 25-row
// window.
constexpr int pty_rows = 25;
// Wide enough that the longest entry typed here stays on one row: the 16 characters of "Input your
// wis: " plus 60 letters make 76.
constexpr int pty_columns = 80;
// Upper limit for one whole wait in wait_text, settle or startup, not for a single poll.
constexpr int timeout_ms = 10000;
constexpr int quiet_ms = 120;  // well past the 30 ms an Esc waits for more bytes

std::string program;
int repetitions = 7;

// What a terminal would print: bytes outside escape and control sequences.
struct TextFilter {
    // Kept between calls of feed, so a sequence split over two reads is still dropped whole.
    enum State { ground, escape, csi, string } state = ground;
    bool string_escape = false;
    // Appends to text and does not clear it. Bytes from 0x80 up pass unchanged, so UTF-8
    // characters survive; CR and LF are dropped, so text runs on across line ends.
    void feed(std::string_view bytes, std::string& text) {
        for (char ch : bytes) {
            auto c = static_cast<unsigned char>(ch);
            switch (state) {
                case ground:
                    if (c == 0x1B) {
                        state = escape;
                    } else if (c >= 0x20 && c != 0x7F) {
                        text.push_back(ch);
                    }
                    break;
                case escape:
                    if (c == '[') {
                        state = csi;
                    } else if (c == ']' || c == 'P' || c == '_' || c == '^') {
                        // These introducers (OSC, DCS, APC, PM) open a string of free length. It
                        // has to be skipped to its terminator, or its contents would count as
                        // printed text.
                        state = string;
                    } else if (c < 0x20 || c > 0x2F) {
                        // Bytes 0x20 to 0x2F keep the state: in ESC ( B the parenthesis is an
                        // intermediate and B ends the sequence, so neither reaches text.
                        state = ground;  // a two-byte escape, or its intermediates ended
                    }
                    break;
                case csi:
                    // Parameters and intermediates lie below 0x40, so the first byte in this range
                    // ends the sequence: in ESC [ 1 ; 2 4 r that is the r.
                    if (c >= 0x40 && c <= 0x7E) state = ground;
                    break;
                case string:
                    if (c == 0x07 || (string_escape && c == '\\')) state = ground;
                    string_escape = c == 0x1B;
                    break;
            }
        }
    }
};

// One process on its own pseudo-terminal. start fills it, and pump appends to output and text
// without trimming them, so a size noted earlier stays valid as a mark for what came later.
// Nothing is released on destruction: stop does that.
struct Child {
    pid_t pid = -1;
    int master = -1;
    std::string output;  // every byte written to the terminal
    std::string text;    // its printable part
    TextFilter filter;
    bool gone = false;  // the master read EOF or EIO
    size_t asked = 0;   // output searched so far for questions to answer
};

// A terminal answers the questions of the program's start at once: its
// cursor style (a steady block), then its device attributes.
void answer_questions(Child& c) {
    // The question is three bytes long and may be split between reads, so the search steps back
    // two bytes. With asked at 100 it starts at 98; a question that ended at 100 began at 97 and
    // is not answered twice.
    size_t at = c.output.find("\x1b[c", c.asked > 2 ? c.asked - 2 : 0);
    c.asked = c.output.size();
    if (at == std::string::npos) return;
    // Both answers go out together once the device attributes question is seen; the cursor style
    // question itself is not looked for.
    static constexpr char answers[] = "\x1bP1$r2 q\x1b\\\x1b[?62;22c";
    (void)!write(c.master, answers, sizeof answers - 1);
}

bool is_bash(const std::vector<std::string>& argv) {
    return argv[0].ends_with("bash");
}

// A known terminal and locale, no hints of a session or an emulator.
void set_child_environment(const std::vector<std::string>& argv) {
    // Called in the child after the fork, so the benchmark's own environment stays as it was.
    // LINES and COLUMNS could otherwise override the size given to the pty.
    for (const char* name : {"SSH_CONNECTION", "SSH_TTY", "SSH_CLIENT", "TMUX", "STY",
                             "TERM_PROGRAM", "VTE_VERSION", "COLORTERM", "LINES", "COLUMNS", "NO87",
                             "ESCDELAY", "LANGUAGE", "PROMPT_COMMAND", "LC_CTYPE", "LC_MESSAGES"}) {
        unsetenv(name);
    }
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    if (is_bash(argv)) {
        // Has to agree with first_prompt(true), which wait_text searches for.
        setenv("PS1", "$ ", 1);
        // Keeps a user's key bindings out of the reference, so Ctrl-U and Ctrl-L keep their
        // default meaning.
        setenv("INPUTRC", "/dev/null", 1);
        setenv("HISTFILE", "/dev/null", 1);
    }
}

// Puts argv[0], which must be a full path as execv does no PATH search, on a new pty. A failed
// exec shows up only later, as a terminal that closes without a prompt.
void start(Child& c, const std::vector<std::string>& argv) {
    winsize size{};
    size.ws_row = pty_rows;
    size.ws_col = pty_columns;
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the exec; execv wants non-const pointers but
    // does not change the strings.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    c.pid = vorline::support::fork_pty(c.master, &size);
    if (c.pid < 0) {
        std::perror("fork_pty");
        std::exit(1);
    }
    if (c.pid == 0) {
        set_child_environment(argv);
        execv(args[0], args.data());
        // _exit rather than exit: the forked copy must not flush the parent's stdio buffers or run
        // its exit handlers.
        _exit(127);
    }
    // pump reads until EAGAIN and type counts on EAGAIN when the input queue is full; a blocking
    // master would hang in either place.
    fcntl(c.master, F_SETFL, fcntl(c.master, F_GETFL) | O_NONBLOCK);
}

// The process is killed, not asked to quit, and then reaped. Resetting pid and master makes a
// second call harmless. CPU counters have to be read before this, as the process is gone
// afterwards.
void stop(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
        c.pid = -1;
    }
    if (c.master >= 0) close(c.master);
    c.master = -1;
}

// Reads what arrives within wait_ms; the number of bytes read.
size_t pump(Child& c, int wait_ms) {
    if (c.gone) return 0;
    pollfd fd{c.master, POLLIN, 0};
    // wait_ms limits only the wait for the first bytes. A timeout and a failed poll both return 0.
    if (poll(&fd, 1, wait_ms) <= 0) return 0;
    size_t total = 0;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(c.master, buffer, sizeof buffer);
        if (n > 0) {
            c.output.append(buffer, static_cast<size_t>(n));
            c.filter.feed({buffer, static_cast<size_t>(n)}, c.text);
            // Answered here, inside the read loop, so whichever function is waiting on the program
            // also keeps it from stalling on its questions.
            answer_questions(c);
            total += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // Reached at EOF or on a read error; Linux reports EIO on the master once the other side
        // is closed. Later pumps then return at once, so the waiting loops test gone to avoid
        // spinning.
        c.gone = true;
        break;
    }
    return total;
}

int ms_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Clamped at 0 because poll takes a negative timeout as waiting without end.
    return std::max<int>(0, static_cast<int>(left.count()));
}

// Until the printable text from position `from` on holds needle.
bool wait_text(Child& c, std::string_view needle, size_t from = 0) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // Text already received is searched before any wait, and what came with the final read is
    // searched before gone gives up.
    while (c.text.find(needle, from) == std::string::npos) {
        if (c.gone || ms_left(deadline) == 0) return false;
        pump(c, ms_left(deadline));
    }
    return true;
}

// Until nothing has arrived for quiet_ms.
void settle(Child& c) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!c.gone && ms_left(deadline) > 0) {
        // Each arrival starts the quiet interval again: output at 0 and at 100 ms ends the wait at
        // about 220 ms. The deadline stops a program that keeps printing.
        if (pump(c, quiet_ms) == 0) return;
    }
}

void type(Child& c, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(c.master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            // The terminal's input queue is full. Reading the output lets a program blocked on its
            // own writes go on and take more keys.
            pump(c, 10);
        } else if (n < 0 && errno != EINTR) {
            std::perror("write to pty");
            std::exit(1);
        }
    }
}

// Typed one at a time, each after the echo of the one before.
void type_slowly(Child& c, std::string_view bytes) {
    for (char ch : bytes) {
        // Marked before the key is sent, so the same letter earlier on the screen does not pass
        // for its echo.
        size_t from = c.text.size();
        type(c, {&ch, 1});
        wait_text(c, {&ch, 1}, from);
    }
}

std::vector<std::string> vorline_argv() {
    return {program};
}
std::vector<std::string> bash_argv() {
    return {"/bin/bash", "--norc", "--noprofile", "-i"};
}

// Compared with the filtered text, so colours or cursor movements around the prompt do not matter.
const char* first_prompt(bool bash) {
    return bash ? "$ " : "Input your wis: ";
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3, 10 give 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank on a 0-based index: for 1000 samples and p = 99, 0.99 * 999 + 0.5 is 989.51, so
    // element 989 is taken without interpolation.
    auto index = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

std::string letters(size_t count, size_t offset = 0) {
    std::string s;
    // Wraps after z: letters(40) is a to z and then a to n, and letters(1, 5) is f.
    for (size_t i = 0; i < count; ++i) s.push_back(static_cast<char>('a' + (offset + i) % 26));
    return s;
}

// --- Latency ---------------------------------------------------------------

// Nanoseconds on a CPU so far, and context switches (each one a wake-up).
struct CpuUse {
    // Both counters run from the start of the process, so callers read them twice and subtract.
    double ns = 0;
    long switches = 0;
};

CpuUse cpu_use(pid_t pid) {
    CpuUse use;
    vorline::support::process_cpu_use(pid, use.ns, use.switches);
    return use;
}

// Types the same keys into vorline and bash, timing each from write to echo. The count is fixed at
// 20 blocks of 50, 1000 keys each, whatever the repetitions.
void latency() {
    constexpr int block = 50;  // keys per entry, then the entry is emptied
    int blocks = std::max(1, 1000 / block);
    Child programs[2];
    start(programs[0], vorline_argv());
    start(programs[1], bash_argv());
    for (int p = 0; p < 2; ++p) {
        if (!wait_text(programs[p], first_prompt(p == 1))) {
            std::fprintf(stderr, "no prompt from %s\n", p == 0 ? "vorline" : "bash");
            std::exit(1);
        }
        // Start-up output has to be over before the first CPU reading, or it would be charged to
        // the keys.
        settle(programs[p]);
    }
    std::vector<double> samples[2];
    CpuUse before[2] = {cpu_use(programs[0].pid), cpu_use(programs[1].pid)};
    for (int b = 0; b < blocks; ++b) {
        // The two take turns, so both see the same load on the machine.
        for (int p = 0; p < 2; ++p) {
            Child& c = programs[p];
            for (int k = 0; k < block; ++k) {
                // The first letter moves on by one with each block, and neighbouring keys always
                // differ.
                char key = static_cast<char>('a' + (b + k) % 26);
                size_t from = c.text.size();
                // The clock covers the write, the program's work, and reading and filtering the
                // echo here; the last part is the same code for both programs.
                auto t0 = Clock::now();
                type(c, {&key, 1});
                if (!wait_text(c, {&key, 1}, from)) {
                    std::fprintf(stderr, "no echo\n");
                    std::exit(1);
                }
                std::chrono::duration<double, std::micro> took = Clock::now() - t0;
                samples[p].push_back(took.count());
            }
            type(c, p == 0 ? "\x1b" : "\x15");  // Esc; bash: Ctrl-U
            // Outside the timed part. It also outlasts the program's wait after Esc, so the next
            // key is not taken as the rest of an escape sequence.
            settle(c);
        }
    }
    double cpu_per_key[2];
    for (int p = 0; p < 2; ++p) {
        // Includes emptying the entry after every block of keys.
        cpu_per_key[p] = (cpu_use(programs[p].pid).ns - before[p].ns) / 1e3 /
                         static_cast<double>(samples[p].size());
    }
    for (Child& c : programs) stop(c);
    double m0 = median(samples[0]);
    double m1 = median(samples[1]);
    std::printf(
        "== Keystroke latency: one key written to the pty until its echo is read back, "
        "%zu keys each, %dx%d pty\n",
        samples[0].size(), pty_rows, pty_columns);
    std::printf("  %-32s median %6.1f us  p99 %6.1f us  CPU %5.1f us per key\n", "vorline", m0,
                percentile(samples[0], 99), cpu_per_key[0]);
    std::printf("  %-32s median %6.1f us  p99 %6.1f us  CPU %5.1f us per key\n",
                "bash --norc -i (reference)", m1, percentile(samples[1], 99), cpu_per_key[1]);
    // Above 1 means that vorline's echo took longer.
    std::printf("  %-32s %6.2f x\n", "vorline / bash, medians", m0 / m1);
}

// --- Bytes per action ------------------------------------------------------

std::string escaped(std::string_view bytes, size_t limit = 90) {
    std::string s;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c == 0x1B) {
            s += "\\e";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\a') {
            s += "\\a";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else {
            s.push_back(ch);
        }
        // Tested after each byte is added, so a sequence such as \x07 is not cut in the middle and
        // the result may run a few characters past limit.
        if (s.size() > limit) return s + "...";
    }
    return s;
}

// The bytes the terminal receives for keys typed on a settled screen.
std::string action(Child& c, std::string_view keys) {
    // Without this first wait, late output of earlier keys would be counted for this action.
    settle(c);
    size_t before = c.output.size();
    type(c, keys);
    settle(c);
    return c.output.substr(before);
}

// The raw bytes of one session. typed_at_end holds one string for each of the 20 letters; the
// other fields hold one action each.
struct Actions {
    std::vector<std::string> typed_at_end;
    std::string insert_in_middle;
    std::string backspace_in_middle;
    std::string erase_entry;
    std::string scrolling_line_end;
    std::string clear_screen;
};

// Plays one scripted session, the same steps for both programs apart from the clearing at the end.
// The order matters: each step relies on the entry and screen that the steps before it left.
Actions act(bool bash) {
    Child c;
    start(c, bash ? bash_argv() : vorline_argv());
    if (!wait_text(c, first_prompt(bash))) {
        std::fprintf(stderr, "no prompt\n");
        std::exit(1);
    }
    const std::string erase = bash ? "\x15" : "\x1b";  // Ctrl-U; Esc
    Actions a;
    // Types a to t, one action per letter, so each string holds the output of a single key.
    for (size_t i = 0; i < 20; ++i) a.typed_at_end.push_back(action(c, letters(1, i)));
    action(c, erase);

    // The letters are on the screen before the erase is measured, so their echo is not part of it.
    type_slowly(c, letters(40));
    a.erase_entry = action(c, erase);

    type_slowly(c, letters(60));
    // 30 steps left from the end of 60 letters put the cursor at 30. The output of these keys is
    // absorbed by the settle that opens the next action.
    for (int i = 0; i < 30; ++i) type(c, "\x1b[D");
    if (!bash) type(c, "\x1b[2~");  // Ins: the entry starts in overwrite mode
    a.insert_in_middle = action(c, "X");
    // Deletes the X just inserted, so the 30 letters to the right shift back.
    a.backspace_in_middle = action(c, "\x7f");
    action(c, erase);

    // Rejected entries (bash: an unknown command) until the window scrolls.
    for (int i = 0; i < 15; ++i) {
        type_slowly(c, "x");
        action(c, "\r");
    }
    // Echoed beforehand, so only the output of Enter is measured.
    type_slowly(c, "x");
    a.scrolling_line_end = action(c, "\r");

    if (bash) {
        a.clear_screen = action(c, "\x0c");  // Ctrl-L
    } else {
        // A whole pass is needed to get a clear: two accepted numbers, then the answer. The
        // rejected entries left the program still asking for its first number.
        type_slowly(c, "1");
        action(c, "\r");
        type_slowly(c, "2");
        action(c, "\r");
        type_slowly(c, "a");
        a.clear_screen = action(c, "\r");  // the answer a starts a pass on a cleared screen
    }
    stop(c);
    return a;
}

// The member pointer picks the field, so one function serves the different rows of the report.
std::vector<double> sizes(const std::vector<Actions>& runs, std::string Actions::*field) {
    std::vector<double> v;
    for (const Actions& a : runs) v.push_back(static_cast<double>((a.*field).size()));
    return v;
}

void bytes() {
    std::vector<Actions> ours;
    std::vector<Actions> theirs;
    // Between 1 and 3 sessions: the default of 7 repetitions gives 3, and 2 gives 2.
    int runs = std::max(1, std::min(repetitions, 3));
    for (int i = 0; i < runs; ++i) {
        ours.push_back(act(false));
        theirs.push_back(act(true));
    }
    std::printf(
        "== Bytes sent to the terminal per action, %d sessions each, medians; "
        "reference: bash --norc -i\n",
        runs);
    // The sizes are medians over the sessions, but the bytes printed below them come from the
    // first session. A bash median of 0 prints a ratio of 0 instead of dividing by it.
    auto row = [&](const char* name, const char* bash_name, std::string Actions::*field) {
        double m0 = median(sizes(ours, field));
        double m1 = median(sizes(theirs, field));
        std::printf("  %-36s vorline %5.0f B  bash %5.0f B  (%s)  %.2f x\n", name, m0, m1,
                    bash_name, m1 > 0 ? m0 / m1 : 0.0);
        std::printf("      vorline: %s\n", escaped(ours[0].*field).c_str());
        std::printf("      bash:    %s\n", escaped(theirs[0].*field).c_str());
    };
    std::vector<double> typed[2];
    // Letters of all sessions are pooled: 3 sessions give 60 sizes. There is at least one session,
    // so max_element below has something to point at.
    for (const Actions& a : ours) {
        for (const std::string& s : a.typed_at_end)
            typed[0].push_back(static_cast<double>(s.size()));
    }
    for (const Actions& a : theirs) {
        for (const std::string& s : a.typed_at_end)
            typed[1].push_back(static_cast<double>(s.size()));
    }
    std::printf("  %-36s vorline %5.0f B  bash %5.0f B  (the same)  max %0.f B / %0.f B\n",
                "a character typed at the end", median(typed[0]), median(typed[1]),
                *std::max_element(typed[0].begin(), typed[0].end()),
                *std::max_element(typed[1].begin(), typed[1].end()));
    // Index 5 is the letter f, typed with five letters already in the entry.
    std::printf("      vorline: %s\n", escaped(ours[0].typed_at_end[5]).c_str());
    std::printf("      bash:    %s\n", escaped(theirs[0].typed_at_end[5]).c_str());
    row("insert at 30 of a 60-character entry", "insert mode", &Actions::insert_in_middle);
    row("Backspace there", "backward-delete-char", &Actions::backspace_in_middle);
    row("Esc on a 40-character entry", "Ctrl-U unix-line-discard", &Actions::erase_entry);
    row("line end that scrolls (rejected entry)", "unknown command", &Actions::scrolling_line_end);
    row("clear_screen (answer a)", "Ctrl-L clear-screen", &Actions::clear_screen);
    const std::string& scroll = ours[0].scrolling_line_end;
    // Rows 1 to 24 of 25, so the bottom row stays outside the region; the text must change
    // together with pty_rows.
    bool region = scroll.find("\x1b[1;24r") != std::string::npos &&
                  scroll.find("\x1b[r") != std::string::npos;
    std::printf("  the scroll uses the scroll region (DECSTBM 1;24, LF, region reset): %s\n",
                region ? "yes" : "NO");
}

// --- Idle ------------------------------------------------------------------

void idle() {
    constexpr int seconds = 5;
    int n = repetitions;
    // All wait at the same time: n of each, side by side in one window.
    struct Kind {
        const char* name;
        std::vector<std::string> argv;
        const char* prompt;
    };
    // cat prints no prompt, so its null prompt skips wait_text and settle alone decides when it is
    // ready.
    const Kind kinds[3] = {{"vorline at its first prompt", vorline_argv(), first_prompt(false)},
                           {"bash --norc -i at its prompt", bash_argv(), first_prompt(true)},
                           {"cat blocked in read (reference)", {"/bin/cat"}, nullptr}};
    // Laid out kind by kind, at k * n + i: with n = 7, the third bash (k = 1, i = 2) is at 9.
    // before is filled in the same order and shares the index.
    std::vector<Child> children(static_cast<size_t>(3 * n));
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < n; ++i) {
            Child& c = children[static_cast<size_t>(k * n + i)];
            start(c, kinds[k].argv);
            if (kinds[k].prompt != nullptr && !wait_text(c, kinds[k].prompt)) {
                std::fprintf(stderr, "no prompt from %s\n", kinds[k].name);
                std::exit(1);
            }
        }
    }
    // All of them are settled before the first counter is read, so no process is still starting up
    // during the measured wait.
    for (Child& c : children) settle(c);
    std::vector<CpuUse> before;
    for (Child& c : children) before.push_back(cpu_use(c.pid));
    // With no descriptors poll is a plain sleep. Nothing is read from or written to the terminals
    // meanwhile, so the benchmark wakes none of the children.
    poll(nullptr, 0, seconds * 1000);
    std::printf(
        "== Idle: CPU time used in %d s of waiting for a key, %d processes of each, "
        "medians\n",
        seconds, n);
    for (int k = 0; k < 3; ++k) {
        std::vector<double> ns;
        std::vector<double> switches;
        for (int i = 0; i < n; ++i) {
            auto index = static_cast<size_t>(k * n + i);
            CpuUse after = cpu_use(children[index].pid);
            ns.push_back(after.ns - before[index].ns);
            switches.push_back(static_cast<double>(after.switches - before[index].switches));
        }
        std::printf("  %-36s %9.1f us CPU (max %.1f)  %4.0f wake-ups\n", kinds[k].name,
                    median(ns) / 1e3, *std::max_element(ns.begin(), ns.end()) / 1e3,
                    median(switches));
    }
    for (Child& c : children) stop(c);
}

// --- Start-up --------------------------------------------------------------

void startup() {
    std::vector<double> ours;
    std::vector<double> reference;
    // At least 11 runs, so the default of 7 is raised here.
    int n = std::max(repetitions, 11);
    for (int i = 0; i < n; ++i) {
        {
            Child c;
            // Taken before the fork, so fork, exec, loading and the exchange of terminal questions
            // and answers all count.
            auto t0 = Clock::now();
            start(c, vorline_argv());
            if (!wait_text(c, first_prompt(false))) {
                std::fprintf(stderr, "no prompt\n");
                std::exit(1);
            }
            // Read before stop, which keeps the kill and the reaping out of the time.
            std::chrono::duration<double, std::milli> took = Clock::now() - t0;
            ours.push_back(took.count());
            stop(c);
        }
        {
            Child c;
            auto t0 = Clock::now();
            start(c, {"/bin/true"});
            // /bin/true has no prompt to wait for; the closing of its terminal marks the end
            // instead.
            auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
            while (!c.gone && ms_left(deadline) > 0) pump(c, ms_left(deadline));
            std::chrono::duration<double, std::milli> took = Clock::now() - t0;
            reference.push_back(took.count());
            stop(c);
        }
    }
    double m0 = median(ours);
    double m1 = median(reference);
    std::printf("== Start-up: forkpty until the first prompt is read back, %d runs each, medians\n",
                n);
    std::printf("  %-40s %7.3f ms\n", "vorline, until \"Input your wis: \"", m0);
    std::printf("  %-40s %7.3f ms\n", "/bin/true, until EOF (reference)", m1);
    // Printed with its sign: a positive value is how much longer vorline takes to its prompt than
    // a trivial process takes to run and exit.
    std::printf("  %-40s %+7.3f ms\n", "difference", m0 - m1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM latency|bytes|idle|startup [REPETITIONS]\n",
                     argv[0]);
        return 2;
    }
    program = argv[1];
    std::string what = argv[2];
    // atoi gives 0 for text that is not a number, which becomes 1, so the loops and medians have
    // at least one run.
    if (argc > 3) repetitions = std::max(1, std::atoi(argv[3]));
    // Line buffered even into a file or pipe, so each finished line shows up while later
    // measurements still run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A write to a closed pipe then returns an error the caller can see, instead of ending the
    // benchmark.
    signal(SIGPIPE, SIG_IGN);
    if (what == "latency") {
        latency();
    } else if (what == "bytes") {
        bytes();
    } else if (what == "idle") {
        idle();
    } else if (what == "startup") {
        startup();
    } else {
        std::fprintf(stderr, "unknown measurement: %s\n", what.c_str());
        // The same status as a wrong argument count; a measurement that fails exits with 1.
        return 2;
    }
}
