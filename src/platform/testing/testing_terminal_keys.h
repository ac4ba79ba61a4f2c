// Terminal bytes as keys for the in-memory host, decoded as the terminal host
// decodes them (erase character 7Fh).
#pragma once

#include <string_view>

namespace vorline {

// Makes the terminal bytes the test host's key source; after testing_host_reset.
void testing_terminal_keys_start();
void testing_terminal_keys_push(std::string_view bytes);
// The escape wait runs out on the bytes decoded so far.
void testing_terminal_keys_time_out();

}  // namespace vorline
