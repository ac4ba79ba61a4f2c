// Windows' command line as the program's arguments, without the Windows
// headers so that every build can check it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorline {

// The arguments after the program's name, split as the C runtime splits the
// command line (blanks between arguments, quotes around blanks, backslashes
// before a quote), each in UTF-8.
std::vector<std::string> arguments_of_command_line(std::u16string_view line);

// UTF-16 as UTF-8. Half a surrogate pair becomes the three bytes it would
// be, which no UTF-8 reader takes: a report shows them as bytes.
std::string utf8_from_utf16(std::u16string_view text);
// UTF-8 as UTF-16 by the machine's decoder; what is no UTF-8 as U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);

}  // namespace vorline
