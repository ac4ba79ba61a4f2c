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

}  // namespace vorline
