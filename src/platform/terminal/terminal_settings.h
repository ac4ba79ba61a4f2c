// Choices taken from the terminal and the environment at start.
#pragma once

namespace vorline {

struct ScreenGeometry {
    int rows;
    int columns;
};

// The text mode that fits a terminal of this size: 80 or 40 columns, 50, 43
// or 25 rows.
ScreenGeometry geometry_for_terminal(int rows, int columns);
// The text mode for a host's window: the PC's own where nothing shows the
// screen, the one for 24x80 where the window's size is not known.
ScreenGeometry geometry_for_window(bool shown, bool sized, int rows, int columns);

// How long a lone ESC waits for the rest of a sequence: ESCDELAY in
// milliseconds when it is a plain number, else longer over SSH.
int escape_delay_ms(const char* escdelay, bool over_ssh);

// Whether a codeset name (nl_langinfo(CODESET)) is UTF-8.
bool codeset_is_utf8(const char* codeset);

// Whether the locale the environment names for characters (LC_ALL, else
// LC_CTYPE, else LANG: language[_territory][.codeset][@modifier]) says
// UTF-8, read from the name alone: for a program that has no locale files.
bool locale_name_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether TERM names the Linux console.
bool term_is_linux_console(const char* term);

// Whether TERM names a terminal multiplexer (screen, tmux): it shows the
// cursor in the shape of the terminal outside it, so none is asked for.
bool term_is_multiplexer(const char* term);

// Whether the environment variable that asks for the plain lines
// (lines_variable) does: set and not empty, whatever its value.
inline constexpr const char* lines_variable = "VORLINE_LINES";
bool lines_asked_for(const char* value);

// Whether TERM names a terminal that can place the cursor: not when it is
// unset or empty, nor for the dumb, unknown, glass and hardcopy types.
bool term_addresses_cursor(const char* term);

}  // namespace vorline
