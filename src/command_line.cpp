#include "command_line.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

#ifndef VORLINE_VERSION
#error "VORLINE_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace vorline {
namespace {

constexpr int exit_success = 0;
constexpr int exit_write_error = 1;
constexpr int exit_usage = 2;

constexpr std::string_view usage_text =
    "Usage: vorline [-h | --help | --version]\n"
    "  or:  vorline --lines\n"
    "\n"
    "A small calculator on an emulated PC text screen. It asks for two whole\n"
    "numbers, wis and int (-32768 to 32767), shows the values derived from\n"
    "them, and asks \"Input q to exit or a to start again: \" until the answer\n"
    "is q (end) or a (start again). An entry that is not one number is\n"
    "answered with \"Redo from start\".\n"
    "\n"
    "Keys: Enter ends an entry; Left, Right, Home, End, Ctrl-Left, Ctrl-Right\n"
    "move; Ins switches insert mode; Del, Backspace, Ctrl-End and Esc erase;\n"
    "Tab adds blanks; Ctrl-T shows the function-key row; Ctrl-C ends the\n"
    "program with *Break*.\n"
    "\n"
    "Redirected standard input is read as typed keys (CR or LF ends an\n"
    "entry); redirected standard output gets the dialogue as the PC's bytes\n"
    "(code page 437) with CR LF line ends.\n"
    "\n"
    "Environment: NO87, when set, has its text shown at start. VORLINE_LINES,\n"
    "when set and not empty, does what --lines does.\n"
    "\n"
    "  --lines     show the dialogue as plain lines of text rather than a\n"
    "              screen: for a screen reader, which then reads each line\n"
    "              once as it comes\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version and licence and exit\n"
    "\n"
    "Exit status: 0, also after an error report or a break; 1 when output\n"
    "cannot be written (this text, or the dialogue's: a write error, or a\n"
    "pipe whose reader has gone); 2 for an unknown option or an operand.\n";

constexpr std::string_view version_text =
    "vorline " VORLINE_VERSION
    "\n"
    "Copyright (c) 2026 the vorline authors\n"
    "MIT License: free to use, copy, change and pass on, with no warranty.\n";

// The format characters and the line and paragraph separators (Unicode
// 15.0's categories Cf, Zl and Zp), and the other default-ignorable code
// points (its Default_Ignorable_Code_Point: the Hangul fillers, the
// variation selectors, the combining grapheme joiner, the Khmer inherent
// vowels, the tags and the unassigned ones kept for such uses): unseen, they
// reorder, break or hide the text around them, or show nothing at all.
constexpr struct {
    char32_t first, last;
} hidden_characters[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool hidden(char32_t code) {
    for (const auto& range : hidden_characters) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

// An argument may hold anything; on standard error it may reach a terminal,
// so control bytes, C1 controls, hidden characters and broken UTF-8 are
// shown as octal escapes.
std::string shown_argument(std::string_view argument) {
    std::string shown;
    auto escape = [&shown](unsigned char byte) {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        shown += octal;
    };
    for (size_t i = 0; i < argument.size();) {
        auto byte = static_cast<unsigned char>(argument[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence of a printable character passes whole.
        size_t length = byte >= 0xc2 && byte <= 0xdf   ? 2
                        : byte >= 0xe0 && byte <= 0xef ? 3
                        : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                       : 0;
        char32_t code = length == 2 ? byte & 0x1f : length == 3 ? byte & 0x0f : byte & 0x07;
        bool whole = length != 0 && i + length <= argument.size();
        for (size_t k = 1; whole && k < length; ++k) {
            auto next = static_cast<unsigned char>(argument[i + k]);
            whole = (next & 0xc0) == 0x80;
            code = code << 6 | (next & 0x3f);
        }
        bool shortest = length == 2 || (length == 3 && code >= 0x800) ||
                        (length == 4 && code >= 0x10000 && code <= 0x10ffff);
        bool printable = code >= 0xa0 && !(code >= 0xd800 && code <= 0xdfff) && !hidden(code);
        if (whole && shortest && printable) {
            shown.append(argument.substr(i, length));
            i += length;
        } else if (byte == '\\') {
            shown += "\\\\";
            ++i;
        } else {
            escape(byte);
            ++i;
        }
    }
    return shown;
}

// GNU programs fail when their answer cannot be written (a full disk,
// a closed pipe), rather than exit 0 with nothing said.
int write_answer(std::string_view text) {
    if (!host_write_text(1, text)) {
        host_report_write_failure();
        return exit_write_error;
    }
    return exit_success;
}

}  // namespace

std::optional<int> answer_command_line(int argc, const char* const* argv) {
    if (argc < 2) return std::nullopt;
    // The first argument decides, as with getopt: a known option is answered
    // whatever follows it, an unknown one is reported.
    std::vector<std::string> arguments = host_arguments(argc, argv);
    if (arguments.empty()) arguments.assign(argv + 1, argv + argc);
    // --lines is a setting for the run: what follows it decides as a first
    // argument would.
    size_t first = 0;
    while (first < arguments.size() && arguments[first] == "--lines") ++first;
    // "--" ends the options, as with getopt; the program takes no operands.
    if (first < arguments.size() && arguments[first] == "--") {
        if (first + 1 < arguments.size()) {
            host_write_text(2, "vorline: extra operand '" + shown_argument(arguments[first + 1]) +
                                   "'\nTry 'vorline --help' for more information.\n");
            return exit_usage;
        }
        ++first;
    }
    if (first == arguments.size()) {
        if (arguments[0] == "--lines") host_choose_lines();
        return std::nullopt;
    }
    std::string_view argument = arguments[first];
    if (argument == "--help" || argument == "-h" || host_is_help_alias(argument)) {
        return write_answer(std::string(usage_text) + "\n" + std::string(host_help_ending()));
    }
    if (argument == "--version") return write_answer(version_text);
    host_write_text(2, "vorline: unrecognized option '" + shown_argument(argument) +
                           "'\nTry 'vorline --help' for more information.\n");
    return exit_usage;
}

}  // namespace vorline
