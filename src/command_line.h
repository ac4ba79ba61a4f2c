// The program's few command-line options, answered before anything touches
// the terminal.
#pragma once

#include <optional>

namespace vorline {

// With no arguments, nothing: the program runs. Otherwise answers --help or
// --version, or reports the first argument it does not know, and gives the
// exit status the program ends with.
std::optional<int> answer_command_line(int argc, const char* const* argv);

}  // namespace vorline
