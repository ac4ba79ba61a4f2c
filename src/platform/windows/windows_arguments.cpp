#include "platform/windows/windows_arguments.h"

#include "platform/windows/windows_text.h"

namespace vorline {

namespace {

bool blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

std::vector<std::string> arguments_of_command_line(std::u16string_view line) {
    size_t i = 0;
    // The program's name: quoted whole or up to the first blank, with no
    // backslash rules (a path ends in one).
    if (i < line.size() && line[i] == u'"') {
        i = line.find(u'"', 1);
        i = i == std::u16string_view::npos ? line.size() : i + 1;
    }
    while (i < line.size() && !blank(line[i])) ++i;

    std::vector<std::string> arguments;
    for (;;) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) break;
        std::u16string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !blank(line[i]))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
            if (i < line.size() && line[i] == u'"') {
                // 2n backslashes and a quote: n of them and the quote acts;
                // 2n + 1: n of them and the quote itself.
                argument.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    argument.push_back(u'"');
                } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    argument.push_back(u'"');  // "" inside quotes
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
                continue;
            }
            argument.append(backslashes, u'\\');
            if (i < line.size() && (quoted || !blank(line[i]))) argument.push_back(line[i++]);
        }
        arguments.push_back(text_utf8_from_utf16(argument));
    }
    return arguments;
}

}  // namespace vorline
