// The command line of the real program: what each argument list prints on
// standard output and standard error, the exit status, and that the terminal
// the program was started from is left untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "pty_terminal.h"

namespace vorline::e2e {
namespace {

const std::string usage_start = "Usage: vorline [-h | --help | --version]\n";
const std::string version_text =
    "vorline " VORLINE_VERSION
    "\n"
    "Copyright (c) 2026 the vorline authors\n"
    "MIT License: free to use, copy, change and pass on, with no warranty.\n";

std::string unrecognized(const std::string& shown) {
    return "vorline: unrecognized option '" + shown +
           "'\nTry 'vorline --help' for more information.\n";
}

std::string extra_operand(const std::string& shown) {
    return "vorline: extra operand '" + shown + "'\nTry 'vorline --help' for more information.\n";
}

struct CommandLineCase {
    std::string name;
    std::vector<std::string> arguments;
    // Standard output is compared whole, or only its start when help_text.
    std::string out;
    std::string err;
    int exit_code = 0;
    bool help_text = false;
    const char* stdout_device = nullptr;  // instead of a file
    bool stdout_closed = false;           // instead of a file
};

const std::vector<CommandLineCase>& command_line_cases() {
    static const std::vector<CommandLineCase> cases = {
        {"help", {"--help"}, usage_start, "", 0, true},
        {"version", {"--version"}, version_text, "", 0},
        // The first argument decides, as with getopt.
        {"help_then_unknown", {"--help", "--bogus"}, usage_start, "", 0, true},
        {"version_then_more", {"--version", "x"}, version_text, "", 0},
        {"unknown_then_help", {"--bogus", "--help"}, "", unrecognized("--bogus"), 2},
        // --lines is a setting: what follows it decides.
        {"lines_then_help", {"--lines", "--help"}, usage_start, "", 0, true},
        {"lines_then_unknown", {"--lines", "--lines", "25"}, "", unrecognized("25"), 2},
        {"lines_with_value", {"--lines=1"}, "", unrecognized("--lines=1"), 2},
        {"unknown_long", {"--bogus"}, "", unrecognized("--bogus"), 2},
        {"short_h", {"-h"}, usage_start, "", 0, true},
        {"short_h_then_unknown", {"-h", "--bogus"}, usage_start, "", 0, true},
        {"short_bundle", {"-hv"}, "", unrecognized("-hv"), 2},
        // Windows' way to ask is an operand here.
        {"windows_help", {"/?"}, "", unrecognized("/?"), 2},
        {"option_with_value", {"--help=all"}, "", unrecognized("--help=all"), 2},
        {"upper_case", {"--HELP"}, "", unrecognized("--HELP"), 2},
        {"operand", {"25"}, "", unrecognized("25"), 2},
        // "--" ends the options; what follows it is an operand, and there are none.
        {"operand_after_double_dash", {"--", "25"}, "", extra_operand("25"), 2},
        {"option_after_double_dash", {"--", "--help"}, "", extra_operand("--help"), 2},
        {"double_dash_twice", {"--", "--"}, "", extra_operand("--"), 2},
        {"lines_after_double_dash", {"--", "--lines"}, "", extra_operand("--lines"), 2},
        {"operand_after_lines_and_double_dash",
         {"--lines", "--", "25"},
         "",
         extra_operand("25"),
         2},
        {"empty", {""}, "", unrecognized(""), 2},
        // Nothing from an argument reaches a terminal as a control sequence.
        {"escape_sequence", {"\x1b[2J\a"}, "", unrecognized("\\033[2J\\007"), 2},
        {"c1_control",
         {"\xc2\x9b"
          "1m"},
         "",
         unrecognized("\\302\\2331m"),
         2},
        {"raw_csi_byte",
         {"\x9b"
          "1m"},
         "",
         unrecognized("\\2331m"),
         2},
        {"broken_utf8", {"\xe2\x82"}, "", unrecognized("\\342\\202"), 2},
        {"overlong_utf8", {"\xc0\xaf"}, "", unrecognized("\\300\\257"), 2},
        {"backslash", {"a\\033"}, "", unrecognized("a\\\\033"), 2},
        {"utf8_text", {"--größe"}, "", unrecognized("--größe"), 2},
        // An answer that cannot be written is a failure, not a silent 0, said
        // as the dialogue's write errors are.
        {"help_to_full_device",
         {"--help"},
         "",
         "vorline: write error: No space left on device\n",
         1,
         false,
         "/dev/full"},
        {"help_to_closed_descriptor",
         {"--help"},
         "",
         "vorline: write error: Bad file descriptor\n",
         1,
         false,
         nullptr,
         true},
        // Nor do the characters that reorder, break or hide the text around
        // them: the bidirectional overrides and isolates, the separators, the
        // zero-width ones.
        {"hidden_characters",
         {"a\u202Eb\u2066c\u2069d\u2028e\u2029f\u200Bg\uFEFFh\u00ADi\U000E0041j"},
         "",
         unrecognized("a\\342\\200\\256b\\342\\201\\246c\\342\\201\\251d\\342\\200\\250e"
                      "\\342\\200\\251f\\342\\200\\213g\\357\\273\\277h\\302\\255i"
                      "\\363\\240\\201\\201j"),
         2},
        // Nor do the other characters that show nothing: the Hangul
        // fillers, a variation selector, the combining grapheme joiner, a
        // Khmer inherent vowel.
        {"default_ignorable_characters",
         {"a\u3164b\u115Fc\uFE0Fd\u034Fe\u17B4f"},
         "",
         unrecognized("a\\343\\205\\244b\\341\\205\\237c\\357\\270\\217d\\315\\217e"
                      "\\341\\236\\264f"),
         2},
        // Their neighbours are text.
        {"next_to_hidden_characters",
         {"\u00AC\u00AE\u2027\u2030\u206A\u2070\uFE6B\uFF01"},
         "",
         unrecognized("\u00AC\u00AE\u2027\u2030\\342\\201\\252\u2070\uFE6B\uFF01"),
         2},
    };
    return cases;
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersWithoutTouchingTheTerminal) {
    const CommandLineCase& c = GetParam();
    ScratchFile out;
    ScratchFile err;
    ASSERT_TRUE(scratch_file_create(out));
    ASSERT_TRUE(scratch_file_create(err));
    int device = -1;
    if (c.stdout_device != nullptr) {
        device = open(c.stdout_device, O_WRONLY | O_CLOEXEC);
        ASSERT_GE(device, 0) << c.stdout_device;
    }

    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    if (c.stdout_closed) options.argv = {"/bin/sh", "-c", "exec \"$@\" >&-", "sh", VORLINE_BINARY};
    options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
    options.stdout_fd = device >= 0 ? device : out.fd;
    options.stderr_fd = err.fd;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    if (device >= 0) close(device);
    pty_pump(t, 0);

    ASSERT_TRUE(t.exit_status && t.exit_status->exited) << describe_exit(t);
    EXPECT_EQ(t.exit_status->code, c.exit_code);
    std::string stdout_bytes = read_whole_file(out.path);
    if (c.help_text) {
        EXPECT_EQ(stdout_bytes.substr(0, c.out.size()), c.out) << escape_bytes(stdout_bytes);
    } else {
        EXPECT_EQ(stdout_bytes, c.out) << escape_bytes(stdout_bytes);
    }
    std::string stderr_bytes = read_whole_file(err.path);
    EXPECT_EQ(stderr_bytes, c.err) << escape_bytes(stderr_bytes);
    // Not a byte to the terminal, and its modes as they were.
    EXPECT_EQ(t.output, "") << escape_bytes(t.output);
    ASSERT_TRUE(t.termios_after_valid);
    EXPECT_EQ(termios_diff(t.termios_before, t.termios_after), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(command_line_cases()),
                         [](const testing::TestParamInfo<CommandLineCase>& info) {
                             return info.param.name;
                         });

// "--" alone starts the dialogue as no argument does: the same bytes out.
TEST(CommandLineEndOfOptions, DoubleDashAloneRunsTheDialogue) {
    std::string outputs[2];
    const std::vector<std::vector<std::string>> argvs = {{VORLINE_BINARY}, {VORLINE_BINARY, "--"}};
    for (size_t i = 0; i < argvs.size(); ++i) {
        ScratchFile in;
        ScratchFile out;
        ASSERT_TRUE(scratch_file_create(in, "25\r\n0\r\nx\r\nq\r\n"));
        ASSERT_TRUE(scratch_file_create(out));
        PtyTerminal t;
        PtyOptions options;
        options.argv = argvs[i];
        options.stdin_fd = in.fd;
        options.stdout_fd = out.fd;
        ASSERT_TRUE(pty_start(t, options)) << t.error;
        PTY_ASSERT(t, pty_wait_exit(t));
        ASSERT_TRUE(t.exit_status && t.exit_status->exited) << describe_exit(t);
        EXPECT_EQ(t.exit_status->code, 0);
        outputs[i] = read_whole_file(out.path);
    }
    EXPECT_NE(outputs[0].find(wis_prompt), std::string::npos) << escape_bytes(outputs[0]);
    EXPECT_EQ(outputs[1], outputs[0]) << escape_bytes(outputs[1]);
}

// The code points of the Unicode data's categories Cf, Zl and Zp, and those
// its derived properties call Default_Ignorable_Code_Point.
std::vector<unsigned long> hidden_code_points() {
    std::vector<unsigned long> codes;
    std::istringstream data(read_whole_file("/usr/share/unicode/UnicodeData.txt"));
    for (std::string line; std::getline(data, line);) {
        size_t name = line.find(';'), category = line.find(';', name + 1);
        if (name == std::string::npos || category == std::string::npos) continue;
        std::string kind = line.substr(category + 1, 2);
        if (kind != "Cf" && kind != "Zl" && kind != "Zp") continue;
        codes.push_back(std::stoul(line.substr(0, name), nullptr, 16));
    }
    std::istringstream derived(read_whole_file("/usr/share/unicode/DerivedCoreProperties.txt"));
    for (std::string line; std::getline(derived, line);) {
        size_t property = line.find("; Default_Ignorable_Code_Point");
        if (property == std::string::npos || line.starts_with("#")) continue;
        std::string range = line.substr(0, line.find(' '));
        size_t dots = range.find("..");
        unsigned long first = std::stoul(range.substr(0, dots), nullptr, 16);
        unsigned long last =
            dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        for (unsigned long code = first; code <= last; ++code) codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// Every character of the Unicode data's categories Cf, Zl and Zp, and every
// default-ignorable code point, is shown as its escaped bytes, each between
// two letters that stay as they are.
TEST(CommandLineReport, EveryHiddenCharacterOfTheUnicodeDataEscaped) {
    const char* data_path = "/usr/share/unicode/UnicodeData.txt, DerivedCoreProperties.txt";
    std::string argument = "x", shown = "x";
    int count = 0;
    for (unsigned long code : hidden_code_points()) {
        std::string bytes;
        if (code < 0x800) {
            bytes = {static_cast<char>(0xc0 | code >> 6), static_cast<char>(0x80 | (code & 0x3f))};
        } else if (code < 0x10000) {
            bytes = {static_cast<char>(0xe0 | code >> 12),
                     static_cast<char>(0x80 | (code >> 6 & 0x3f)),
                     static_cast<char>(0x80 | (code & 0x3f))};
        } else {
            bytes = {static_cast<char>(0xf0 | code >> 18),
                     static_cast<char>(0x80 | (code >> 12 & 0x3f)),
                     static_cast<char>(0x80 | (code >> 6 & 0x3f)),
                     static_cast<char>(0x80 | (code & 0x3f))};
        }
        argument += bytes;
        for (char byte : bytes) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(byte));
            shown += octal;
        }
        argument += 'x';
        shown += 'x';
        ++count;
    }
    ASSERT_GT(count, 4000) << data_path;
    ScratchFile err;
    ASSERT_TRUE(scratch_file_create(err));
    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY, argument};
    options.stderr_fd = err.fd;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    EXPECT_EQ(read_whole_file(err.path), unrecognized(shown));
}

// What the usage text must tell a user who has only it.
TEST(CommandLineHelp, NamesWhatAUserNeeds) {
    ScratchFile out;
    ASSERT_TRUE(scratch_file_create(out));
    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY, "--help"};
    options.stdout_fd = out.fd;
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    std::string help = read_whole_file(out.path);
    for (const char* needed :
         {"Input q to exit or a to start again: ", "Redo from start", "Ctrl-C", "Ins", "Esc",
          "Redirected standard input", "redirected standard output", "NO87", "--lines",
          "VORLINE_LINES", "--version", "Exit status", "man vorline"}) {
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
    }
    // Every line fits a terminal of 80 columns.
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
    }
    EXPECT_EQ(start, help.size()) << "the text ends with a line end";
}

// With standard error on the terminal, the report is shown as text: an
// argument holding a screen-clearing sequence clears nothing.
TEST(CommandLineReport, ShownOnTheTerminalAsText) {
    PtyTerminal t;
    PtyOptions options;
    options.argv = {VORLINE_BINARY, "\x1b[2J\x1b]0;title\a"};
    ASSERT_TRUE(pty_start(t, options)) << t.error;
    PTY_ASSERT(t, pty_wait_exit(t));
    PTY_ASSERT(t, pty_settle(t));
    PTY_EXPECT_EQ(t, pty_row(t, 1), "vorline: unrecognized option '\\033[2J\\033]0;title\\007'");
    PTY_EXPECT_EQ(t, pty_row(t, 2), "Try 'vorline --help' for more information.");
    PTY_EXPECT_EQ(t, t.title, "");
    PTY_EXPECT_EQ(t, t.exit_status->code, 2);
}

}  // namespace
}  // namespace vorline::e2e
