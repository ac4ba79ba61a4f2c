/*
 * Checks the functions that turn facts about a terminal into settings: its text mode, the wait
 * after Esc, whether its text is UTF-8, and what its name says it can do. Most tests run a table
 * of inputs and expected results through one function; the last two use single expectations or
 * lists of names. Every input is passed as an argument and the tests share no state, so their
 * order does not matter.
 */
#include "platform/terminal/terminal_settings.h"

#include <gtest/gtest.h>

namespace vorline {
namespace {

// Rows and columns are chosen apart: 50, 43 or 25 rows, and 80 columns from a width of 80 up,
// otherwise 40. So 42x79 misses both steps and gives 25x40, while 60x40 gives 50x40. The smallest
// mode is also the floor: 1x1 still gets 25x40, more than the terminal can show.
TEST(TerminalSettings, GeometryIsTheLargestTextModeThatFits) {
    struct Case {
        int rows, columns, want_rows, want_columns;
    };
    const Case cases[] = {
        {24, 80, 25, 80}, {25, 80, 25, 80},   {42, 79, 25, 40}, {43, 80, 43, 80}, {49, 120, 43, 80},
        {50, 80, 50, 80}, {100, 300, 50, 80}, {1, 1, 25, 40},   {10, 39, 25, 40}, {60, 40, 50, 40},
    };
    for (const Case& c : cases) {
        ScreenGeometry g = geometry_for_terminal(c.rows, c.columns);
        EXPECT_EQ(g.rows, c.want_rows) << c.rows << "x" << c.columns;
        EXPECT_EQ(g.columns, c.want_columns) << c.rows << "x" << c.columns;
    }
}

TEST(TerminalSettings, AWindowNotShownOrOfUnknownSizeHasAFixedMode) {
    struct Case {
        bool shown, sized;
        int rows, columns, want_rows, want_columns;
    };
    // The size is the same in each case, so only the flags can change the result; 25x80 shows that
    // 50x40 was ignored.
    const Case cases[] = {
        {false, true, 50, 40, 25, 80},  // nothing shows it: the PC's own mode
        {true, false, 50, 40, 25, 80},  // size unknown: as for 24x80
        {true, true, 50, 40, 50, 40},
    };
    for (const Case& c : cases) {
        ScreenGeometry g = geometry_for_window(c.shown, c.sized, c.rows, c.columns);
        EXPECT_EQ(g.rows, c.want_rows) << c.shown << c.sized;
        EXPECT_EQ(g.columns, c.want_columns) << c.shown << c.sized;
    }
}

TEST(TerminalSettings, EscapeDelayTakesOnlyAPlainNumber) {
    struct Case {
        const char* escdelay;
        bool over_ssh;
        int want;
    };
    // Text that is not all digits falls back to the default, 30 or 100 over SSH, so " 5" gives
    // 100. A valid number wins over SSH too, and one too large for 64 bits is capped at 10000, not
    // refused.
    const Case cases[] = {
        {nullptr, false, 30},
        {nullptr, true, 100},
        {"", false, 30},
        {"0", false, 0},
        {"250", true, 250},
        {"25ms", false, 30},
        {"-5", false, 30},
        {" 5", true, 100},
        {"+5", false, 30},
        {"0x10", false, 30},
        {"99999999999999999999", false, 10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_delay_ms(c.escdelay, c.over_ssh), c.want)
            << (c.escdelay ? c.escdelay : "(unset)");
    }
}

// The name alone decides, LC_ALL over LC_CTYPE over LANG, an empty one as unset.
TEST(TerminalSettings, LocaleNameSaysUtf8) {
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    };
    // The codeset lies between the dot and any @ and must match whole: "UTF-8x" fails, and so does
    // a dot that comes after the @.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8@euro", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "sr_RS.UTF-8@latin", true},
        {nullptr, nullptr, "en_US", false},
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, "", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "en_US.UTF-8x", false},
        {nullptr, nullptr, "de_DE@euro.UTF-8", false},
        {"C", nullptr, "en_US.UTF-8", false},
        {nullptr, "C", "en_US.UTF-8", false},
        {"", "", "en_US.UTF-8", true},
        {"", "fr_FR.UTF-8", "C", true},
        {"ja_JP.UTF-8", "C", "C", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locale_name_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// A console name is "linux" alone or followed by a dash, so "linuxish" does not count.
TEST(TerminalSettings, CodesetAndConsoleNames) {
    EXPECT_TRUE(codeset_is_utf8("UTF-8"));
    EXPECT_TRUE(codeset_is_utf8("utf8"));
    EXPECT_FALSE(codeset_is_utf8("ANSI_X3.4-1968"));
    EXPECT_FALSE(codeset_is_utf8("ISO-8859-1"));
    EXPECT_FALSE(codeset_is_utf8(nullptr));
    EXPECT_TRUE(term_is_linux_console("linux"));
    EXPECT_TRUE(term_is_linux_console("linux-16color"));
    EXPECT_FALSE(term_is_linux_console("xterm-256color"));
    EXPECT_FALSE(term_is_linux_console("linuxish"));
    EXPECT_FALSE(term_is_linux_console(nullptr));
}

// Variants after a dash count with their base name, as "dumb-emacs-ansi" does, but "dumber" is
// another terminal. An empty or null name gets lines.
TEST(TerminalSettings, TerminalsWithoutCursorAddressingGetLines) {
    for (const char* term :
         {"dumb", "dumb-emacs-ansi", "unknown", "glasstty", "lpr", "tty33", ""}) {
        EXPECT_FALSE(term_addresses_cursor(term)) << term;
    }
    EXPECT_FALSE(term_addresses_cursor(nullptr));
    for (const char* term :
         {"xterm-256color", "linux", "screen", "vt100", "eterm-color", "dumber"}) {
        EXPECT_TRUE(term_addresses_cursor(term)) << term;
    }
}

}  // namespace
}  // namespace vorline
