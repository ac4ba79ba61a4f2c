/*
 * Turns terminal sizes and environment strings into start-up choices. Each function works from its
 * arguments alone and keeps no state, and those that take C strings accept null as not set.
 */
#include "platform/terminal/terminal_settings.h"

#include <cstring>
#include <string_view>

namespace vorline {

namespace {

constexpr int escape_delay_local = 30;
constexpr int escape_delay_remote = 100;
constexpr int escape_delay_limit = 10000;

// Folds ASCII letters only, so the result does not depend on the C locale as tolower would.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

ScreenGeometry geometry_for_terminal(int rows, int columns) {
    ScreenGeometry g{25, 80};
    g.columns = columns >= 80 ? 80 : 40;
    // Rounds down to a text mode, except that 25 is the least: 45 rows give 43, and 24 rows still
    // give 25.
    g.rows = rows >= 50 ? 50 : rows >= 43 ? 43 : 25;
    return g;
}

ScreenGeometry geometry_for_window(bool shown, bool sized, int rows, int columns) {
    if (!shown) return {25, 80};
    return sized ? geometry_for_terminal(rows, columns) : geometry_for_terminal(24, 80);
}

int escape_delay_ms(const char* escdelay, bool over_ssh) {
    if (escdelay != nullptr && *escdelay != '\0') {
        long value = 0;
        const char* p = escdelay;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            // Clamping after each digit keeps a long number from overflowing: 20000 gives 10000.
            if (value > escape_delay_limit) value = escape_delay_limit;
            ++p;
        }
        // A sign, a blank or a unit stops the loop early, so "50ms" falls through to the defaults.
        if (*p == '\0') return static_cast<int>(value);
    }
    return over_ssh ? escape_delay_remote : escape_delay_local;
}

bool codeset_is_utf8(const char* codeset) {
    if (codeset == nullptr) return false;
    return same_ignoring_case(codeset, "UTF-8") || same_ignoring_case(codeset, "UTF8");
}

bool locale_name_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* name = lang;
    // The first name that is set and not empty decides, even when it has no codeset and a later
    // one does.
    for (const char* set : {lc_all, lc_ctype}) {
        if (set != nullptr && *set != '\0') {
            name = set;
            break;
        }
    }
    if (name == nullptr) return false;
    std::string_view locale(name);
    // The modifier goes first, so that the codeset ends where it did: "de_DE.UTF-8@euro" becomes
    // "de_DE.UTF-8", then "UTF-8". Without an @, find gives npos and the whole name stays.
    locale = locale.substr(0, locale.find('@'));
    size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = locale.substr(dot + 1);
    return same_ignoring_case(codeset, "UTF-8") || same_ignoring_case(codeset, "UTF8");
}

bool term_is_linux_console(const char* term) {
    if (term == nullptr) return false;
    // The hyphen keeps out longer names that merely begin with the same letters.
    return std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0;
}

bool term_is_multiplexer(const char* term) {
    if (term == nullptr) return false;
    // Only the beginning counts, so "screen-256color" and "tmux-256color" match too.
    return std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0;
}

bool lines_asked_for(const char* value) {
    return value != nullptr && *value != '\0';
}

bool term_addresses_cursor(const char* term) {
    if (term == nullptr || *term == '\0') return false;
    // The terminal types whose descriptions have no cursor addressing.
    static constexpr const char* line_terminals[] = {
        "dumb", "unknown", "glasstty", "lpr", "printer", "tty33", "tty35", "tty37", "tty43",
    };
    for (const char* name : line_terminals) {
        if (std::strcmp(term, name) == 0) return false;
    }
    return std::strncmp(term, "dumb-", 5) != 0;  // dumb-emacs-ansi and the like
}

}  // namespace vorline
