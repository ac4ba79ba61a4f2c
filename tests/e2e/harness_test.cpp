// The pty harness itself, driven by small shell programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "pty_terminal.h"
#include "system_calls.h"

namespace vorline::e2e {
namespace {

// The script runs through sh -c with all other options at their defaults, so a test can still set
// rows, descriptors or environment on the result before pty_start.
PtyOptions shell(const std::string& script) {
    PtyOptions options;
    options.argv = {"/bin/sh", "-c", script};
    return options;
}

// Puts the pty in raw mode, says "ready", then shows the next n input bytes
// in hex, so a test sees exactly what reached the program.
std::string hex_of_next_bytes(int n, const std::string& before = "") {
    // The mode changes before "ready" is printed, so a test that waits for that word knows its
    // keys will arrive raw. The text in before is part of a printf format, so backslash escapes
    // work and a percent sign would start a directive. head ends only after n bytes or end of
    // input. od puts 16 bytes on a line, so n up to 16 can be matched as one row.
    return "stty raw -echo; printf '" + before + "ready'; head -c " + std::to_string(n) +
           " | od -An -tx1";
}

TEST(Harness, TextLandsAtTheRightRowsAndColumns) {
    PtyTerminal t;
    // The octal bytes are UTF-8: \303\251 is é and \342\224\200 is ─. Each takes one cell, so row
    // 2 holds x, é, ─ and y in columns 1 to 4 and the cursor rests in column 5.
    ASSERT_TRUE(
        pty_start(t, shell("printf '\\033[3;5Hhello\\033[10;1Hworld\\033[2;1Hx\\303\\251\\342"
                           "\\224\\200y'; exec sleep 10")))
        << t.error;
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 3), "    hello");
    // Passing false keeps the trailing blanks: 5 letters and 75 spaces make the full 80 columns.
    PTY_EXPECT_EQ(t, pty_row(t, 10, false), "world" + std::string(75, ' '));
    PTY_EXPECT_EQ(t, pty_row(t, 2), "xé─y");
    PTY_EXPECT_EQ(t, pty_find(t, "y"), (CursorPos{2, 4}));
    PTY_EXPECT_EQ(t, pty_find(t, "world"), (CursorPos{10, 1}));
    // Rows count from 1, so row 0 means the text was not found.
    PTY_EXPECT_EQ(t, pty_find(t, "absent").row, 0);
    PTY_EXPECT_EQ(t, pty_cell(t, 2, 3).glyph, "─");
    PTY_EXPECT_EQ(t, pty_cell(t, 1, 1).glyph, " ");
    PTY_EXPECT_EQ(t, pty_cursor(t), (CursorPos{2, 5}));
    PTY_EXPECT(t, pty_wait_cursor(t, 2, 5));
    // The closing sleep is what keeps the child alive for this check.
    PTY_EXPECT(t, pty_running(t));
}

TEST(Harness, RowsPushedOffTheTopAreKept) {
    PtyTerminal t;
    PtyOptions options = shell(
        "i=1; while [ $i -le 30 ]; do printf 'line %d\\n' $i; i=$((i+1)); "
        "done; printf end");
    options.rows = 25;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_row(t, 25, "end"));
    PTY_EXPECT_EQ(t, pty_screen_text(t).substr(0, 14), "line 7\nline 8\n");
    PTY_ASSERT_EQ(t, t.scrolled_off.size(), 6u);
    EXPECT_EQ(t.scrolled_off.front(), "line 1");
    EXPECT_EQ(t.scrolled_off.back(), "line 6");
}

// R uses the basic colours, where 31 gives foreground index 1 and 44 gives background index 4. D
// follows a reset and must show defaults. X takes palette entry 200 plus bold. Y takes a direct
// RGB colour, reported with index -1 and its three components, plus reverse.
TEST(Harness, CellsReportColours) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(
        t,
        shell("printf '\\033[31;44mR\\033[0mD\\033[38;5;200;1mX\\033[0;38;2;1;2;3;7mY\\033[0m'")))
        << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "RDXY"));
    Cell red = pty_cell(t, 1, 1);
    EXPECT_FALSE(red.fg.is_default);
    EXPECT_EQ(red.fg.index, 1);
    EXPECT_FALSE(red.bg.is_default);
    EXPECT_EQ(red.bg.index, 4);
    Cell plain = pty_cell(t, 1, 2);
    EXPECT_TRUE(plain.fg.is_default);
    EXPECT_TRUE(plain.bg.is_default);
    EXPECT_FALSE(plain.bold);
    Cell indexed = pty_cell(t, 1, 3);
    EXPECT_EQ(indexed.fg.index, 200);
    EXPECT_TRUE(indexed.bold);
    Cell direct = pty_cell(t, 1, 4);
    EXPECT_EQ(direct.fg.index, -1);
    EXPECT_EQ(direct.fg.red, 1);
    EXPECT_EQ(direct.fg.green, 2);
    EXPECT_EQ(direct.fg.blue, 3);
    EXPECT_TRUE(direct.reverse);
}

// The read holds the program between the two states, so the hidden cursor can be observed before
// Enter lets it go on. Each sequence is printed ahead of its word, so once the word is on the
// screen the sequence has been handled.
TEST(Harness, CursorVisibilityFollowsTheProgram) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf '\\033[?25lhidden'; read x; printf '\\033[?25hshown'")))
        << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "hidden"));
    PTY_EXPECT(t, !t.cursor_visible);
    pty_press(t, Key::enter);
    PTY_ASSERT(t, pty_wait_text(t, "shown"));
    PTY_EXPECT(t, t.cursor_visible);
}

TEST(Harness, CursorShapesFollowDecscusr) {
    struct Case {
        int code;
        CursorShape shape;
        bool blink;
    };
    // Even codes are steady and odd codes blink; each pair shares a shape.
    const Case cases[] = {{2, CursorShape::block, false},     {3, CursorShape::underline, true},
                          {4, CursorShape::underline, false}, {5, CursorShape::bar, true},
                          {6, CursorShape::bar, false},       {1, CursorShape::block, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("DECSCUSR " + std::to_string(c.code));
        PtyTerminal t;
        std::string n = std::to_string(c.code);
        // The space before q belongs to the control sequence. The word printed after it carries
        // the code, as in "shape4", and its arrival shows that the sequence was processed.
        ASSERT_TRUE(pty_start(t, shell("printf '\\033[" + n + " qshape" + n + "'"))) << t.error;
        PTY_ASSERT(t, pty_wait_text(t, "shape" + n));
        PTY_EXPECT(t, t.cursor_shape == c.shape);
        PTY_EXPECT_EQ(t, t.cursor_blink, c.blink);
    }
}

// While the program waits in read, the alternate screen is up and "main" must not be found.
// Leaving that screen on Enter must bring the earlier text back to row 1.
TEST(Harness, AlternateScreenIsTracked) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf 'main\\033[?1049halt'; read x; printf '\\033[?1049l'")))
        << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "alt"));
    PTY_EXPECT(t, t.alt_screen);
    PTY_EXPECT(t, pty_find(t, "main").row == 0);
    pty_press(t, Key::enter);
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT(t, !t.alt_screen);
    PTY_EXPECT_EQ(t, pty_row(t, 1), "main");
}

// The bells sit between the letters, so finding "abc" unbroken also shows that a bell takes no
// cell. Waiting for the c ensures both bells have been read.
TEST(Harness, BellsAreCounted) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf 'a\\007b\\007c'"))) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "abc"));
    PTY_EXPECT_EQ(t, t.bells, 2);
}

TEST(Harness, ResizeReachesTheChildAsSigwinch) {
    PtyTerminal t;
    // The trap is set before the first size is printed, so seeing "25 80" means the resize can be
    // sent. The sleep runs in the background because a shell delays a trap until a foreground
    // command ends, while wait is interrupted at once. The trap kills the sleep so that it does
    // not outlive the shell and hold the terminal open.
    ASSERT_TRUE(pty_start(t, shell("trap 'stty size; kill $!; exit 0' WINCH; stty size; "
                                   "sleep 10 & wait")))
        << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "25 80"));
    pty_resize(t, 30, 100);
    PTY_ASSERT(t, pty_wait_text(t, "30 100"));
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_EXPECT_EQ(t, t.exit_status->code, 0);
    PTY_EXPECT_EQ(t, pty_rows(t).size(), 30u);
    PTY_EXPECT_EQ(t, pty_row(t, 1, false).size(), 100u);
}

TEST(Harness, ExitCodeIsReported) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("exit 3"))) << t.error;
    // The wait must succeed first, since exit_status is dereferenced right after it.
    ASSERT_TRUE(pty_wait_exit(t)) << pty_dump(t);
    EXPECT_TRUE(t.exit_status->exited);
    EXPECT_EQ(t.exit_status->code, 3);
    EXPECT_EQ(describe_exit(t), "exited with code 3");
    EXPECT_FALSE(pty_running(t));
}

TEST(Harness, SignalDeathIsReported) {
    PtyTerminal t;
    // exec replaces the shell with sleep in the same process, so the signal hits the child being
    // watched and its death is reported as a signal, not as a shell's exit code.
    ASSERT_TRUE(pty_start(t, shell("printf ready; exec sleep 10"))) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "ready"));
    pty_signal(t, SIGTERM);
    PTY_ASSERT(t, pty_wait_exit(t));
    EXPECT_FALSE(t.exit_status->exited);
    EXPECT_EQ(t.exit_status->signal, SIGTERM);
}

TEST(Harness, CtrlCInterruptsThroughTheLineDiscipline) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf ready; exec sleep 10"))) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "ready"));
    // Only a key is sent here, not a signal. The terminal turns it into SIGINT for the foreground
    // process, which requires the pty to be the child's controlling terminal.
    pty_press(t, Key::ctrl_c);
    PTY_ASSERT(t, pty_wait_exit(t));
    EXPECT_EQ(t.exit_status->signal, SIGINT);
}

TEST(Harness, TermiosLeftChangedShowsADiff) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("stty -echo"))) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    ASSERT_TRUE(t.termios_after_valid);
    // The diff names the flag group, the flag and both values, one line per change, so this exact
    // match also proves that nothing else changed.
    EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "lflag echo: on -> off\n");
}

TEST(Harness, InitialTermiosIsApplied) {
    // A first child is started only to obtain the harness's default settings. Changing two fields
    // of that copy makes those two the only differences the last check may find.
    PtyTerminal probe;
    ASSERT_TRUE(pty_start(probe, shell("exit 0"))) << probe.error;
    termios initial = probe.termios_before;
    initial.c_iflag |= IUTF8;
    initial.c_cc[VERASE] = 8;
    PtyTerminal t;
    PtyOptions options = shell("stty -a");
    options.initial_termios = initial;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    // The leading space matters: stty -a prints a flag that is off with a minus sign, and "-iutf8"
    // would not match.
    PTY_EXPECT(t, pty_find(t, " iutf8").row != 0);
    PTY_EXPECT(t, pty_find(t, "erase = ^H").row != 0);
    EXPECT_EQ(termios_diff(probe.termios_before, t.termios_before),
              "iflag iutf8: off -> on\ncc erase: ^? -> ^H\n");
}

TEST(Harness, TermiosRestoredShowsNoDiff) {
    PtyTerminal t;
    // The shell saves its settings with stty -g and restores them after read returns. Between the
    // two, the child is blocked in raw mode and the live settings can be sampled.
    ASSERT_TRUE(pty_start(t, shell("old=$(stty -g); stty raw -echo; printf raw; read x; "
                                   "stty \"$old\"")))
        << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "raw"));
    termios during{};
    ASSERT_TRUE(pty_termios_now(t, during));
    std::string diff = termios_diff(t.termios_before, during);
    EXPECT_NE(diff.find("lflag icanon: on -> off"), std::string::npos) << diff;
    pty_type(t, "\n");  // raw mode: no CR to NL mapping
    PTY_ASSERT(t, pty_wait_exit(t));
    ASSERT_TRUE(t.termios_after_valid);
    EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "");
}

TEST(Harness, StdoutRedirectedToAFileWhileStderrStaysOnThePty) {
    ScratchFile out;
    ASSERT_TRUE(scratch_file_create(out));
    PtyTerminal t;
    // The file must hold the exact bytes, as no terminal processing touches them. "tty-ok" appears
    // only if standard input is still a terminal and standard output is not.
    PtyOptions options = shell(
        "printf 'to file\\r\\n'; printf 'on screen' >&2; "
        "[ -t 0 ] && [ ! -t 1 ] && printf ' tty-ok' >&2");
    options.stdout_fd = out.fd;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    EXPECT_EQ(read_whole_file(out.path), "to file\r\n");
    PTY_EXPECT_EQ(t, pty_row(t, 1), "on screen tty-ok");
}

TEST(Harness, StdinFromAFile) {
    ScratchFile in;
    ASSERT_TRUE(scratch_file_create(in, "12\n"));
    PtyTerminal t;
    PtyOptions options = shell("read x; printf 'got %s' \"$x\"; [ ! -t 0 ] && printf ' not-tty'");
    options.stdin_fd = in.fd;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "got 12 not-tty"));
}

TEST(Harness, PipesSeeEndOfFileBecauseNoDescriptorLeaks) {
    int input[2];
    int output[2];
    // Close-on-exec keeps the child from inheriting the test's own pipe ends. If tr held a copy of
    // input[1], its input would never end.
    ASSERT_EQ(support::pipe_cloexec(input), 0);
    ASSERT_EQ(support::pipe_cloexec(output), 0);
    PtyTerminal t;
    PtyOptions options = shell("tr a-z A-Z");
    options.stdin_fd = input[0];
    options.stdout_fd = output[1];
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    // The test must drop its copies of the child's ends after the start. With output[1] still open
    // here, read_to_end would never see end of file. Closing input[1] after the write is what lets
    // tr finish.
    close(input[0]);
    close(output[1]);
    ASSERT_EQ(write(input[1], "abc", 3), 3);
    close(input[1]);
    EXPECT_EQ(read_to_end(output[0]), "ABC");
    close(output[0]);
    PTY_ASSERT(t, pty_wait_exit(t));
}

TEST(Harness, EnvironmentHasDefaultsAndChanges) {
    // Both variables are put in the test's own environment to show that the child does not inherit
    // them.
    setenv("SSH_TTY", "/dev/pts/99", 1);
    setenv("NO87", "inherited", 1);
    PtyTerminal t;
    // The form ${NAME-unset} prints "unset" only for a variable that does not exist; an empty one
    // would print nothing.
    PtyOptions options = shell(
        "printf '[%s|%s|%s|%s|%s|%s]' \"$TERM\" \"$LANG\" \"${LC_ALL-unset}\" "
        "\"${SSH_TTY-unset}\" \"${NO87-unset}\" \"$EXTRA\"");
    // An entry with an equals sign sets a variable, while a bare name must leave it unset in the
    // child.
    options.env = {"EXTRA=yes", "LC_ALL"};
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "]"));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "[xterm-256color|C.UTF-8|unset|unset|unset|yes]");
    // The changes apply to the whole test process, so they are undone for the tests that run
    // later.
    unsetenv("SSH_TTY");
    unsetenv("NO87");
}

TEST(Harness, KeysArriveAsXtermSendsThem) {
    PtyTerminal t;
    // The 14 bytes are 3 for Up, 3 for F1, 6 for Ctrl-Left, 1 for Enter and 1 for Ctrl-T. Enter
    // stays 0d because raw mode does not map it to a line feed, and Ctrl-T is 0x74 reduced to its
    // low five bits, 0x14.
    ASSERT_TRUE(pty_start(t, shell(hex_of_next_bytes(14)))) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "ready"));
    PTY_EXPECT(t, !pty_application_cursor(t));
    pty_press(t, Key::up);
    pty_press(t, Key::f1);
    pty_press(t, Key::ctrl_left);
    pty_press(t, Key::enter);
    pty_ctrl(t, 't');
    PTY_ASSERT(t, pty_wait_text(t, "1b 5b 41 1b 4f 50 1b 5b 31 3b 35 44 0d 14"));
}

TEST(Harness, CursorKeysFollowApplicationMode) {
    PtyTerminal t;
    // The mode sequence is printed before "ready", so the harness has seen it by the time the keys
    // are chosen. Up then changes from 1b 5b 41 to 1b 4f 41.
    ASSERT_TRUE(pty_start(t, shell(hex_of_next_bytes(6, "\\033[?1h")))) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "ready"));
    PTY_EXPECT(t, pty_application_cursor(t));
    pty_press(t, Key::up);
    pty_press(t, Key::home);
    PTY_ASSERT(t, pty_wait_text(t, "1b 4f 41 1b 4f 48"));
}

TEST(Harness, KeyTableMatchesXterm) {
    EXPECT_EQ(key_bytes(Key::backspace), "\x7f");
    EXPECT_EQ(key_bytes(Key::shift_tab), "\x1b[Z");
    EXPECT_EQ(key_bytes(Key::insert), "\x1b[2~");
    EXPECT_EQ(key_bytes(Key::del), "\x1b[3~");
    EXPECT_EQ(key_bytes(Key::page_down), "\x1b[6~");
    EXPECT_EQ(key_bytes(Key::end), "\x1b[F");
    // The second argument asks for application cursor mode, which must not alter a key that
    // carries a modifier.
    EXPECT_EQ(key_bytes(Key::ctrl_end, true), "\x1b[1;5F");
    EXPECT_EQ(key_bytes(Key::f4), "\x1bOS");
    EXPECT_EQ(key_bytes(Key::f5), "\x1b[15~");
    EXPECT_EQ(key_bytes(Key::f11), "\x1b[23~");
    EXPECT_EQ(key_bytes(Key::f12), "\x1b[24~");
    EXPECT_EQ(key_name(Key::f12), "F12");
    EXPECT_EQ(key_name(Key::page_up), "PgUp");
}

TEST(Harness, TerminalQueriesAreAnswered) {
    PtyTerminal t;
    // Cursor position report (6 bytes) then primary device attributes.
    ASSERT_TRUE(pty_start(t, shell("stty raw -echo; printf '\\033[5;7H\\033[6n\\033[c'; "
                                   "head -c 6 | od -An -c; stty sane")))
        << t.error;
    // od -c shows the escape byte as 033 and spaces the characters out. The reply repeats row 5,
    // column 7, where the script had just put the cursor.
    PTY_ASSERT(t, pty_wait_text(t, "033   [   5   ;   7   R"));
}

TEST(Harness, SettleWaitsForSomethingOnTheScreen) {
    PtyTerminal quiet;
    ASSERT_TRUE(pty_start(quiet, shell("exec sleep 10"))) << quiet.error;
    // A screen that stays blank is never settled, however quiet the child is, so this call has to
    // fail. Short limits keep that wait brief.
    EXPECT_FALSE(pty_settle(quiet, 50, 300)) << pty_dump(quiet);

    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf ready; exec sleep 10"))) << t.error;
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "ready");
}

TEST(Harness, WaitingStopsWhenNothingMoreCanCome) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf abc"))) << t.error;
    // The child has ended and the terminal is closed, so the wait gives up with false, and the
    // output already read stays on the screen.
    EXPECT_FALSE(pty_wait_text(t, "never shown"));
    PTY_EXPECT(t, t.master_closed);
    PTY_EXPECT_EQ(t, pty_row(t, 1), "abc");
}

TEST(Harness, PumpingForAWhileReadsOutputAndStopsAtTheEnd) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf abc"))) << t.error;
    // Pumping alone must both collect the exit status and notice the closed terminal, without a
    // call to pty_wait_exit.
    pty_pump_for(t, default_timeout_ms);
    PTY_EXPECT(t, t.exit_status.has_value());
    PTY_EXPECT(t, t.master_closed);
    PTY_EXPECT_EQ(t, pty_row(t, 1), "abc");
}

TEST(Harness, CpuTimeOfARunningAndAnEndedChild) {
    PtyTerminal t;
    // The loop uses only shell builtins, so its time is charged to the child itself. The read
    // keeps the child alive for the first measurement; after its exit the total must still be
    // available and no smaller.
    ASSERT_TRUE(pty_start(t, shell("i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done; "
                                   "printf busy; read x")))
        << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "busy"));
    auto running = pty_cpu_time(t);
    EXPECT_GT(running.count(), 0);
    pty_press(t, Key::enter);
    PTY_ASSERT(t, pty_wait_exit(t));
    EXPECT_GE(pty_cpu_time(t).count(), running.count());
}

TEST(Harness, DumpShowsScreenCursorAndKeys) {
    PtyTerminal t;
    ASSERT_TRUE(pty_start(t, shell("printf hello; read x"))) << t.error;
    PTY_ASSERT(t, pty_wait_text(t, "hello"));
    pty_type(t, "ab");
    pty_press(t, Key::left, 2);
    // The child is still waiting for a full line, so "ab" appears through the terminal's echo. The
    // echo of the Left keys may follow it, which is why the dump is searched for the start of the
    // row only.
    PTY_ASSERT(t, pty_wait_text(t, "helloab"));
    std::string dump = pty_dump(t);
    EXPECT_NE(dump.find("  1 |helloab"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" 25 |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("visible, block blinking"), std::string::npos) << dump;
    EXPECT_NE(dump.find("keys sent: \"ab\" Left x2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("child: running"), std::string::npos) << dump;
}

// The two failures differ: a name that is not found at all, and a path that exists but cannot be
// executed. Each leaves its message in the error field of its own terminal object.
TEST(Harness, StartFailuresAreReported) {
    PtyTerminal missing;
    PtyOptions options;
    options.argv = {"no-such-program-here"};
    EXPECT_FALSE(pty_start(missing, options));
    EXPECT_NE(missing.error.find("not found"), std::string::npos) << missing.error;

    PtyTerminal not_executable;
    options.argv = {"/dev/null"};
    EXPECT_FALSE(pty_start(not_executable, options));
    EXPECT_NE(not_executable.error.find("cannot start"), std::string::npos) << not_executable.error;
}

TEST(Harness, ProgramUnderTestIsBuilt) {
    EXPECT_EQ(access(VORLINE_BINARY, X_OK), 0);
}

}  // namespace
}  // namespace vorline::e2e
