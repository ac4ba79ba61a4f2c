// The command line in a browser: the page gives none, but the answers still
// reach the developer console through standard output and error.
#include <cstdio>

#include "platform/host.h"

namespace vorline {

std::vector<std::string> host_arguments(int argc, const char* const* argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// The page's text is what a screen reader reads there: it has no lines.
void host_choose_lines() {}

std::string_view host_help_ending() {
    return "Reloading the page starts the program again.\n";
}

bool host_is_help_alias(std::string_view) {
    return false;
}

bool host_write_text(int handle, std::string_view text) {
    FILE* stream = handle == 2 ? stderr : stdout;
    bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written;
}

void host_report_write_failure() {
    host_write_text(2, "vorline: write error\n");
}

}  // namespace vorline
