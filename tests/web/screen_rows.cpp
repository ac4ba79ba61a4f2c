// Runs the Linux program in a pseudo-terminal, sends a key script and prints
// the screen it then shows, so the page's screen can be compared with it.
//
// Usage: vorline_screen_rows [NAME=value...] < script
//        vorline_screen_rows --program (prints the program's path)
// Script lines: "type TEXT" (the bytes of TEXT), "key NAME [TIMES]" with a
// key name of pty_terminal (Enter, Left, Ctrl-End, ...), "ctrl LETTER".
// After every line the screen is left to settle. Printed: every row as UTF-8
// with trailing blanks, then "cursor ROW,COLUMN", "shape underline|block|hidden"
// and "bells N".
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "pty_terminal.h"

namespace {

using namespace vorline::e2e;

std::map<std::string, Key> keys_by_name() {
    std::map<std::string, Key> keys;
    for (int k = 0; k <= static_cast<int>(Key::f12); ++k) {
        keys[key_name(static_cast<Key>(k))] = static_cast<Key>(k);
    }
    return keys;
}

const char* shape_name(const PtyTerminal& t) {
    if (!t.cursor_visible) return "hidden";
    return t.cursor_shape == CursorShape::underline ? "underline" : "block";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--program") {
        std::cout << VORLINE_BINARY << '\n';
        return 0;
    }
    PtyOptions options;
    options.argv = {VORLINE_BINARY};
    for (int i = 1; i < argc; ++i) options.env.emplace_back(argv[i]);
    PtyTerminal t;
    if (!pty_start(t, options) || !pty_settle(t)) {
        std::cerr << "cannot start: " << t.error << '\n';
        return 2;
    }
    const auto keys = keys_by_name();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "type") {
            pty_type(t, line.substr(5));
        } else if (verb == "key") {
            std::string name;
            int times = 1;
            words >> name >> times;
            auto found = keys.find(name);
            if (found == keys.end()) {
                std::cerr << "no key " << name << '\n';
                return 2;
            }
            pty_press(t, found->second, times);
        } else if (verb == "ctrl") {
            std::string letter;
            words >> letter;
            pty_ctrl(t, letter.at(0));
        } else if (!verb.empty()) {
            std::cerr << "cannot read: " << line << '\n';
            return 2;
        }
        if (!pty_settle(t)) {
            std::cerr << "no settled screen after: " << line << '\n' << pty_dump(t);
            return 2;
        }
    }
    for (int row = 1; row <= t.rows; ++row) std::cout << pty_row(t, row, false) << '\n';
    CursorPos cursor = pty_cursor(t);
    std::cout << "cursor " << cursor.row << ',' << cursor.column << '\n'
              << "shape " << shape_name(t) << '\n'
              << "bells " << t.bells << '\n';
}
