// The renderer's bytes are read back through a real terminal emulator, so
// these tests see the terminal as a user would.
#include "platform/terminal/terminal_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <random>
#include <regex>
#include <string>

#include "platform/machine/cp437_glyphs.h"
#include "platform/machine/text_screen.h"

namespace vorline {
namespace {

// --- A terminal emulator in memory ---------------------------------------

struct Emulator {
    // The fixture owns this: TearDown frees the last one opened. emulator_open overwrites the
    // pointer without freeing it, so a test that calls start a second time must call vterm_free
    // first.
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // The emulator's own size, which may exceed the size the renderer is told.
    // expect_blank_outside walks these two, so a test that calls vterm_set_size must set them as
    // well.
    int rows = 0;
    int columns = 0;
    bool cursor_visible = true;
    int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool cursor_blink = true;
    int bells = 0;
};

// libvterm passes back the pointer given with the callbacks. The value is a union whose valid
// member depends on the property: boolean for visibility and blinking, number for the shape.
// Returning 1 reports the property as handled.
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto& e = *static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) e.cursor_visible = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) e.cursor_shape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) e.cursor_blink = value->boolean != 0;
    return 1;
}

int on_bell(void* user) {
    ++static_cast<Emulator*>(user)->bells;
    return 1;
}

// Filled by position, so the order matters: the fourth entry is libvterm's settermprop and the
// fifth its bell.
const VTermScreenCallbacks emulator_callbacks = {
    nullptr, nullptr, nullptr, on_termprop, on_bell, nullptr, nullptr, nullptr,
};

void emulator_open(Emulator& e, int rows, int columns, bool utf8) {
    // Puts bells and the cursor fields back to their defaults, so counts from an earlier emulator
    // do not carry over.
    e = Emulator{};
    e.rows = rows;
    e.columns = columns;
    e.vt = vterm_new(rows, columns);
    vterm_set_utf8(e.vt, utf8 ? 1 : 0);
    e.screen = vterm_obtain_screen(e.vt);
    // libvterm keeps this address for its callbacks, so the Emulator must stay where it is as long
    // as vt is in use.
    vterm_screen_set_callbacks(e.screen, &emulator_callbacks, &e);
    // A hard reset, made after the callbacks are set, so that the cursor properties it announces
    // already arrive in e.
    vterm_screen_reset(e.screen, 1);
}

void emulator_feed(Emulator& e, const std::string& bytes) {
    vterm_input_write(e.vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(e.screen);
}

// Code points as numbers, so failures print them.
uint32_t emulator_char(const Emulator& e, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(e.screen, VTermPos{row, column}, &cell);
    // A zero here is a cell that was erased or not written. It reads as a blank, so an erased cell
    // and a written space compare equal; tests that care which one was sent compare the bytes
    // instead.
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

// ANSI colour order (red first) back to the PC's (blue first).
int pc_colour(int ansi) {
    // Swaps bits 0 and 2 and keeps bit 1. ANSI 3 (red and green) becomes 4 | 2 = 6, the PC's
    // brown; ANSI 4 (blue) becomes 1.
    return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

// The cell's colours as a PC attribute; default colours read as 07h, -1 when
// they are no PC colours at all.
int emulator_attribute(const Emulator& e, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(e.screen, VTermPos{row, column}, &cell);
    bool default_fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
    bool default_bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    if (default_fg && default_bg) return 0x07;
    // One default colour beside a set one is refused too. An attribute other than 07h therefore
    // matches only when both of its colours were set explicitly.
    if (default_fg || default_bg || !VTERM_COLOR_IS_INDEXED(&cell.fg) ||
        !VTERM_COLOR_IS_INDEXED(&cell.bg) || cell.fg.indexed.idx > 15 || cell.bg.indexed.idx > 15) {
        return -1;
    }
    int fg = cell.fg.indexed.idx;
    int bg = cell.bg.indexed.idx;
    // The low three bits of each colour are reordered, the bright bit stays on top. Foreground 11
    // and background 4, as SGR 93;44 leaves them, give 6 | 8 | 1 << 4 = 1Eh.
    return pc_colour(fg & 7) | (fg & 8) | (pc_colour(bg & 7) << 4) | ((bg & 8) ? 0x80 : 0);
}

VTermPos emulator_cursor(const Emulator& e) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(e.vt), &pos);
    return pos;
}

// Prints two characters from the last column: with autowrap the second lands
// on the next row.
bool emulator_autowraps(Emulator& e) {
    // CUP counts from 1, so this is the top row's last cell. Without autowrap Y replaces X there
    // and the next row stays as it was. The probe draws on the emulator and moves its cursor, so
    // checks of either must come before it unless they concern other rows.
    emulator_feed(e, "\x1b[1;" + std::to_string(e.columns) + "HXY");
    return emulator_char(e, 1, 0) == 'Y';
}

// --- Fixture ---------------------------------------------------------------

struct RendererTest : ::testing::Test {
    TerminalRenderer renderer;
    Emulator emulator;
    std::string sent;   // bytes of the last update
    size_t erased = 0;  // where its erase ended, 0: it had none

    // The emulator can be larger than the terminal the renderer is told of,
    // which shows anything drawn outside it.
    void start(int screen_rows, int screen_columns, int rows, int columns,
               TerminalProfile profile = {}, int emulator_rows = 0, int emulator_columns = 0) {
        // The screen and the renderer's state are set up before any update, so the first update
        // after start is the one that takes the terminal over.
        screen_reset(screen_rows, screen_columns);
        renderer_start(renderer, profile, rows, columns);
        // The screen tells the renderer of its scrolls, as the host wires them.
        listening = &renderer;
        // The lambda captures nothing and finds the renderer through the static pointer, which
        // must therefore be set before the first scroll.
        set_screen_listener({.scrolled = [](int top, int left, int bottom, int right) {
            renderer_note_scroll(*listening, text_screen, top, left, bottom, right);
        }});
        // Zero for the emulator's size means the same size as the terminal the renderer is told
        // of.
        emulator_open(emulator, emulator_rows > 0 ? emulator_rows : rows,
                      emulator_columns > 0 ? emulator_columns : columns, profile.utf8);
    }
    void TearDown() override {
        // The listener belongs to the screen, which outlives this fixture. It goes first, so that
        // no later scroll reaches a renderer that has been destroyed.
        set_screen_listener({});
        listening = nullptr;
        vterm_free(emulator.vt);
    }
    static inline TerminalRenderer* listening = nullptr;

    // Returns a reference to sent, which the next call overwrites: a test that keeps the reference
    // must finish with it before updating again. The bytes also go to the emulator, so its picture
    // builds up over all updates as a real terminal's would.
    const std::string& update() {
        sent.clear();
        erased = render_update(renderer, text_screen, sent);
        emulator_feed(emulator, sent);
        return sent;
    }
    // Collects the closing bytes in a string of its own, so sent still holds the last update's.
    std::string end() {
        std::string bytes;
        render_end(renderer, text_screen, {}, bytes);
        emulator_feed(emulator, bytes);
        return bytes;
    }

    // Stores straight into the cells. The cursor does not move, and nothing wraps or clips, so the
    // text must fit between column and the end of the row.
    void put(int row, int column, std::string_view text, uint8_t attribute = 0x07) {
        for (char c : text) {
            text_screen.cells[row][column++] = {static_cast<uint8_t>(c), attribute};
        }
    }

    // Follows the renderer's own profile, so the same row checks serve UTF-8 and ASCII terminals.
    uint32_t expected_glyph(uint8_t code) const {
        if (renderer.profile.utf8) return cp437_code_point(code);
        return static_cast<unsigned char>(cp437_ascii(code));
    }

    // The emulator shows screen row screen_row on terminal row terminal_row,
    // from the view's left column on.
    void expect_row(int terminal_row, int screen_row) {
        // Uses the view chosen by the last update, so call it after update, not between a change
        // and its update. A failing ASSERT leaves only this helper; a caller that loops has to
        // look at HasFatalFailure itself.
        for (int c = 0; c < std::min(renderer.columns, text_screen.columns); ++c) {
            ScreenCell cell = text_screen.cells[screen_row][renderer.view.left + c];
            ASSERT_EQ(emulator_char(emulator, terminal_row, c), expected_glyph(cell.character))
                << "terminal row " << terminal_row << " column " << c;
            ASSERT_EQ(emulator_attribute(emulator, terminal_row, c), cell.attribute)
                << "terminal row " << terminal_row << " column " << c;
        }
    }
    void expect_blank_outside(int rows, int columns) {
        for (int r = 0; r < emulator.rows; ++r) {
            for (int c = 0; c < emulator.columns; ++c) {
                if (r < rows && c < columns) continue;
                ASSERT_EQ(emulator_char(emulator, r, c), uint32_t{' '}) << r << "," << c;
            }
        }
    }
};

// --- Updates and their cost ------------------------------------------------

TEST_F(RendererTest, FirstUpdateTakesOverTheVisibleAreaAndDrawsTheScreen) {
    start(25, 80, 30, 100);
    // Something for the take-over to clear: it lies in the rows and columns checked below, and
    // would show up as wrong characters if it were left.
    emulator_feed(emulator, "shell history\r\n$ ");
    put(0, 0, "Input your wis: ");
    put(24, 0, "1", 0x70);
    screen_set_cursor(0, 16);
    const std::string& bytes = update();
    EXPECT_NE(bytes.find("\x1b[?7l"), std::string::npos);  // autowrap off
    EXPECT_NE(bytes.find("\x1b[H\x1b[2J"), std::string::npos);
    for (int r = 0; r < 25; ++r) expect_row(r, r);
    expect_blank_outside(25, 80);
    // Comes last because the probe writes X and Y over the picture just checked.
    EXPECT_FALSE(emulator_autowraps(emulator));
}

TEST_F(RendererTest, TypingOneCharacterAtTheCursorCostsOneByte) {
    start(25, 80, 24, 80);
    put(3, 0, "Input your wis: 1");
    // The prompt takes columns 0 to 15 and the 1 column 16, so the terminal's cursor waits on
    // column 17, exactly where the 2 will go. No move is needed before it, and writing it leaves
    // the cursor on column 18, where the screen wants it.
    screen_set_cursor(3, 17);
    screen_set_cursor_shape(CursorShape::underline);
    update();
    // The entry hides the cursor while it redraws and shows it again to wait.
    put(3, 17, "2");
    screen_set_cursor_shape(CursorShape::hidden);
    screen_set_cursor(3, 18);
    screen_set_cursor_shape(CursorShape::underline);
    EXPECT_EQ(update(), "2");
    EXPECT_EQ(update(), "");  // nothing changed, nothing sent
    expect_row(3, 3);
}

TEST_F(RendererTest, ThePromptsTrailingBlankIsWrittenRatherThanJumpedOver) {
    start(25, 80, 24, 80);
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    put(0, 0, "Input your wis: ");
    screen_set_cursor(0, 16);
    screen_set_cursor_shape(CursorShape::underline);
    // The blank in column 15 equals what the terminal already shows, so comparing cells alone
    // would skip it and need a move to column 16. The shape and the showing of the cursor follow
    // the text, so it appears only in its final place.
    EXPECT_EQ(update(), "Input your wis: \x1b[4 q\x1b[?25h");
}

TEST_F(RendererTest, OnlyChangedCellsAreSentEachRunAnchoredByPosition) {
    start(25, 80, 25, 80);
    put(0, 0, "Protection =  5 ");
    put(2, 0, "Barrier =  7 ");
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    put(0, 14, "6");
    put(2, 0, "b");
    put(2, 11, "8");
    // CUP counts from 1 and leaves out a column of 1: row 2, column 0 is 3H. From the b to the 8
    // lie 10 unchanged cells, more than the 7 bytes of the position, so the cursor is moved rather
    // than the gap rewritten.
    EXPECT_EQ(update(), "\x1b[1;15H6\x1b[3Hb\x1b[3;12H8");
    // A gap of an unchanged plain cell is cheaper to write again than a CUP.
    put(10, 5, "ab");
    put(10, 8, "c");
    EXPECT_EQ(update(), "\x1b[11;6Hab c");
    for (int r = 0; r < 25; ++r) expect_row(r, r);
}

TEST_F(RendererTest, ABlankedEndOfRowIsErasedInOneSequence) {
    start(25, 80, 25, 80);
    put(0, 0, "Input your dex: 7");
    put(1, 0, "Input your wis: " + std::string(40, 'x'));
    put(2, 0, "Input your int: abc", 0x1E);
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    put(0, 16, " ");
    put(1, 16, std::string(40, ' '));
    put(2, 16, "   ");
    // However few the cells: a terminal's text for a screen reader ends at
    // erased cells, where written spaces read as spaces. The erase takes the
    // default colours first.
    EXPECT_EQ(update(), "\x1b[1;17H\x1b[0m\x1b[K\x1b[2;17H\x1b[K\x1b[3;17H\x1b[K");
    // With columns 16 to 18 blanked before, this empties the row, so it is erased from its first
    // column.
    put(2, 0, std::string(16, ' '));
    EXPECT_EQ(update(), "\x1b[3H\x1b[K");
    // Blanks in other colours are written: an erase would show the default.
    put(2, 16, "  ", 0x1E);
    // Attribute 1Eh is yellow on blue, SGR 93;44. The 0 in front clears whatever was set before.
    EXPECT_EQ(update(), "\x1b[3;17H\x1b[0;93;44m  ");
    for (int r = 0; r < 25; ++r) expect_row(r, r);
}

TEST_F(RendererTest, AClearedScreenIsErasedWholeAndWhatIsLeftDrawn) {
    start(25, 80, 25, 80);
    for (int r = 0; r < 24; ++r) put(r, 0, "Also Earthen stength will give you  12 strength");
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    // A scroll noted just before the clear has nothing left to move: the bytes expected below hold
    // no scroll region.
    screen_scroll_up(0, 0, 23, 79, 0x07);
    screen_fill(0, 0, 23, 79, ' ', 0x07);
    put(0, 0, "Input your wis: ");
    // Row 24 is blank as well, so one erase from the top to the end of the display covers
    // everything. With the cursor hidden the prompt's last blank is not written, unlike at a
    // visible cursor behind it.
    EXPECT_EQ(update(), "\x1b[H\x1b[JInput your wis:");
    // Two sequences of three bytes each; the prompt begins at offset 6 of sent.
    EXPECT_EQ(erased, 6u);
    for (int r = 0; r < 25; ++r) expect_row(r, r);
}

// A start again: the window cleared below a pass's rows, the first prompt on
// the top row as before. One erase from the window's top, the key row kept
// where it shows, and the prompt after it as text, apart from the erase, so
// that a screen reader hears it as new.
TEST_F(RendererTest, AStartAgainIsOneEraseFromTheTopAndThePromptWrittenAfterIt) {
    struct Case {
        const char* name;
        int rows;  // the terminal's
        bool labels;
        std::string erase;
        std::string to_prompt;  // the move to the prompt's place after it
    } cases[] = {
        {"blank key row", 25, false, "\x1b[H\x1b[J", ""},
        // Down to the last row that held text, in the default colours after
        // the labels' own.
        {"key row with labels", 25, true, "\x1b[0m\x1b[14;80H\x1b[1J", "\x1b[H"},
        {"key row apart on a shorter terminal", 24, true, "\x1b[0m\x1b[14;80H\x1b[1J", "\x1b[H"},
    };
    // Fourteen rows, 0 to 13. The last of them is row 14 to the terminal, hence the 14;80H in the
    // cases with labels: ED 1 erases from the top up to and including that cell and so leaves the
    // labels alone.
    const char* pass[] = {"Input your wis: 25",
                          "Input your int: 9",
                          "",
                          "You will get  22 ac divided to",
                          "",
                          "Protection =  4",
                          "",
                          "Barrier =  6",
                          "",
                          "stone = 12",
                          "",
                          "Also Earthen stength will give you  12 strength",
                          "",
                          "Input q to exit or a to start again: a"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // start opens a new emulator over the old pointer and TearDown frees only the last, so
        // every pass but the first frees its predecessor's here.
        if (&c != &cases[0]) vterm_free(emulator.vt);
        start(25, 80, c.rows, 80);
        for (int r = 0; r < 14; ++r) put(r, 0, pass[r]);
        if (c.labels) {
            for (int k = 0; k < 10; ++k) {
                // Ten labels, 8 columns apart: one digit and 6 cells in 70h, or for 10 two digits
                // and 5 cells. That is 7 columns each, with a plain one after it.
                put(24, k * 8, std::to_string(k + 1));
                put(24, k * 8 + (k < 9 ? 1 : 2), std::string(k < 9 ? 6 : 5, ' '), 0x70);
            }
        }
        screen_set_cursor(14, 0);
        screen_set_cursor_shape(CursorShape::underline);
        update();
        screen_fill(0, 0, 23, 79, ' ', 0x07);
        put(0, 0, "Input your wis: ");
        screen_set_cursor(0, 16);
        EXPECT_EQ(update(), c.erase + c.to_prompt + "Input your wis: ");
        // Only the erase is counted. The move back to the top row belongs to the part after it,
        // with the prompt.
        EXPECT_EQ(erased, c.erase.size());
        for (int r = 0; r < c.rows - 1; ++r) expect_row(r, r);
        // The terminal's last row shows the key row in every case: as row 24 of 25, or set apart
        // as row 23 on the terminal with 24.
        expect_row(c.rows - 1, 24);
        EXPECT_EQ(emulator_cursor(emulator).row, 0);
        EXPECT_EQ(emulator_cursor(emulator).col, 16);
    }
}

// Only an erase of the terminal's rows sets the update apart: typing, a row
// erased to its end and the first update's take-over.
TEST_F(RendererTest, OnlyAnUpdateThatErasesTheRowsSaysWhereTheErasureEnds) {
    start(25, 80, 25, 80);
    put(0, 0, "Input your wis: ");
    screen_set_cursor(0, 16);
    const std::string& first = update();
    // The take-over sends other setup first, so the erase is looked for backwards from its end: 3
    // bytes of home and 4 of clear make the 7. The prompt's 16 characters then start right at
    // erased.
    EXPECT_EQ(first.substr(erased - 7, 7), "\x1b[H\x1b[2J");
    EXPECT_EQ(first.substr(erased, 16), "Input your wis: ");
    put(0, 16, "123");
    screen_set_cursor(0, 19);
    update();
    EXPECT_EQ(erased, 0u);
    // These blanks run to the row's end, so they go out as an erase of the row's end, which does
    // not count as an erase of the rows.
    put(0, 16, "   ");
    screen_set_cursor(0, 16);
    update();
    EXPECT_EQ(erased, 0u);
}

TEST_F(RendererTest, ColoursAreSentOnlyWhereTheAttributeChanges) {
    start(25, 80, 25, 80);
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    put(1, 0, "ab");
    put(1, 2, "cd", 0x1E);  // yellow on blue
    put(1, 4, "e");
    put(2, 0, "f", 0x1E);
    put(2, 1, "g", 0xCF);  // bright white on bright red
    // Plain 07h is sent as a bare reset. The f needs its colours again because the e before it
    // went back to the default. CFh has both bright bits set, so it takes 97 and 101 instead of 37
    // and 41.
    EXPECT_EQ(update(), "\x1b[2Hab\x1b[0;93;44mcd\x1b[0me\x1b[3H\x1b[0;93;44mf\x1b[0;97;101mg");
    expect_row(1, 1);
    expect_row(2, 2);
}

TEST_F(RendererTest, EveryPcColourPairReadsBackAsItself) {
    start(25, 80, 25, 80);
    for (int a = 0; a < 256; ++a) {
        // 256 attributes at 80 to a row fill rows 0 to 2 and 16 cells of row 3. The character is
        // not a blank, so an erase cannot stand in for drawing it.
        text_screen.cells[a / 80][a % 80] = {'#', static_cast<uint8_t>(a)};
    }
    update();
    for (int r = 0; r < 4; ++r) expect_row(r, r);
}

TEST_F(RendererTest, LinuxConsoleShowsBrightColoursByBoldAndBlink) {
    start(25, 80, 25, 80, {true, true});
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    put(0, 0, "x", 0x9E);
    put(0, 1, "y", 0x14);
    // 9Eh is bright yellow on bright blue: 1 (bold) brightens the 33 and 5 (blink) the 44. The 0
    // that starts the next sequence is what turns both off again for the y. Only bytes are
    // compared, since emulator_attribute looks at colour numbers and not at bold or blink.
    EXPECT_EQ(update(), "\x1b[0;1;5;33;44mx\x1b[0;31;44my");
}

TEST_F(RendererTest, AWideGlyphIsFollowedByAFreshPosition) {
    start(25, 80, 25, 80);
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    // The literal is split because a hex escape takes every hex digit after it: joined to the ab,
    // the first would read as one long number.
    put(4, 0,
        "\x01"
        "ab\x02");
    put(4, 4, "c");
    // After a non-ASCII glyph the next cell is placed explicitly.
    EXPECT_EQ(update(), "\x1b[5H\xE2\x98\xBA\x1b[5;2Hab\xE2\x98\xBB\x1b[5;5Hc");
    expect_row(4, 4);
}

// --- Glyphs, never control bytes ------------------------------------------

// What is left of the bytes once the renderer's own sequences are taken out.
std::string without_sequences(const std::string& bytes) {
    // Matches ESC [ with its parameters, an optional space as in the cursor shape's sequence, and
    // a final byte, or the two keypad modes. An escape of any other form stays in the text and
    // fails the control byte checks.
    static const std::regex sequence("\x1b(\\[[0-9;?]*[ ]?[@-~]|[=>])");
    return std::regex_replace(bytes, sequence, "");
}

struct GlyphModeTest : RendererTest, ::testing::WithParamInterface<bool> {};

TEST_P(GlyphModeTest, EveryCodeIsDrawnAsItsGlyph) {
    bool utf8 = GetParam();
    start(25, 80, 25, 80, {utf8, false});
    screen_set_cursor_shape(CursorShape::hidden);
    for (int code = 0; code < 256; ++code) {
        // Four rows of 64 codes, which is why only rows 0 to 3 are compared below.
        text_screen.cells[code / 64][code % 64] = {static_cast<uint8_t>(code), 0x07};
    }
    std::string text = without_sequences(update());
    for (int r = 0; r < 4; ++r) expect_row(r, r);
    if (utf8) {
        // Decode: no C0 or C1 control and no DEL may reach the terminal.
        for (size_t i = 0; i < text.size();) {
            unsigned char lead = static_cast<unsigned char>(text[i]);
            uint32_t c = lead;
            size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            ASSERT_LE(i + length, text.size());
            // Keeps the lead byte's payload bits: masks 1Fh, 0Fh and 07h for lengths 2, 3 and 4.
            // For E2 98 BA that is 2, then 98h, then 263Ah, the glyph of code 1.
            if (length > 1) c = lead & (0x3F >> (length - 1));
            for (size_t k = 1; k < length; ++k) {
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            // Checked on the decoded code point, since bytes 80h to 9Fh are ordinary continuation
            // bytes in UTF-8.
            ASSERT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "U+" << std::hex << c;
            i += length;
        }
    } else {
        for (char c : text) {
            // Where char is signed, a byte from 80h up is negative and fails the first comparison,
            // so both ends of the range hold.
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << int(static_cast<unsigned char>(c));
        }
    }
}

TEST_P(GlyphModeTest, EscapeCsiAndBellCellsCannotControlTheTerminal) {
    bool utf8 = GetParam();
    start(25, 80, 25, 80, {utf8, false});
    put(0, 0,
        "\x1b[2J\x9b"
        "31m\x07");
    put(1, 0, "kept");
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    expect_row(0, 0);
    expect_row(1, 1);
    EXPECT_EQ(emulator.bells, 0);
    // Codes 1Bh, 9Bh and 07h stand in columns 0, 4 and 8 of the string above. In ASCII mode each
    // of them becomes a question mark.
    EXPECT_EQ(emulator_char(emulator, 0, 0), utf8 ? 0x2190u : '?');
    EXPECT_EQ(emulator_char(emulator, 0, 4), utf8 ? 0x00A2u : '?');
    EXPECT_EQ(emulator_char(emulator, 0, 8), utf8 ? 0x2022u : '?');
}

INSTANTIATE_TEST_SUITE_P(Utf8AndAscii, GlyphModeTest, ::testing::Bool());

// --- A terminal smaller than the screen ------------------------------------

TEST_F(RendererTest, ShorterTerminalFollowsTheCursorAndShowsTheKeyRowWithLabels) {
    // The emulator has 6 rows and 10 columns more than the renderer knows of, so a stray write or
    // a wrong scroll shows up outside.
    start(25, 80, 24, 80, {}, 30, 90);
    for (int r = 0; r < 24; ++r) put(r, 0, "row " + std::to_string(r));
    screen_set_cursor(23, 0);
    screen_set_cursor_shape(CursorShape::underline);
    update();
    // With the key row blank, the 24 terminal rows go to screen rows 0 to 23 and no row is set
    // aside.
    for (int r = 0; r < 24; ++r) expect_row(r, r);
    expect_blank_outside(24, 80);

    put(24, 0, "1       2       3");  // labels on the key row
    update();
    // The labels take the last terminal row, leaving 23 for the window. To keep cursor row 23 in
    // view the window moves down by one, to rows 1 to 23, and the cursor stands on terminal row 23
    // - 1 = 22.
    for (int r = 0; r < 23; ++r) expect_row(r, r + 1);
    expect_row(23, 24);
    VTermPos cursor = emulator_cursor(emulator);
    EXPECT_EQ(cursor.row, 22);
    EXPECT_EQ(cursor.col, 0);
    expect_blank_outside(24, 80);

    screen_set_cursor(0, 5);  // the window follows the cursor up
    update();
    EXPECT_EQ(emulator_cursor(emulator).row, 0);
    for (int r = 0; r < 23; ++r) expect_row(r, r);
    expect_row(23, 24);
}

TEST_F(RendererTest, NarrowTerminalFollowsTheCursorAcrossAndShowsNothingBeyond) {
    start(25, 40, 10, 30, {}, 20, 60);
    for (int r = 0; r < 24; ++r) {
        // Each column holds its own number modulo 10, so a view shifted sideways by a wrong amount
        // reads as other digits.
        for (int c = 0; c < 38; ++c) put(r, c, std::string(1, static_cast<char>('0' + c % 10)));
    }
    screen_set_cursor(15, 3);
    screen_set_cursor_shape(CursorShape::block);
    update();
    EXPECT_EQ(renderer.view.left, 0);
    // Ten rows ending at the cursor's row 15 are rows 6 to 15, so the cursor is on the last of
    // them.
    for (int r = 0; r < 10; ++r) expect_row(r, r + 6);
    expect_blank_outside(10, 30);
    EXPECT_TRUE(emulator.cursor_visible);
    EXPECT_EQ(emulator_cursor(emulator).row, 9);
    EXPECT_EQ(emulator_cursor(emulator).col, 3);

    // Past the right edge the view moves by as little as keeps the cursor.
    screen_set_cursor(15, 37);
    update();
    // The cursor takes the last of the 30 columns: 37 - 29 = 8.
    EXPECT_EQ(renderer.view.left, 8);
    for (int r = 0; r < 10; ++r) expect_row(r, r + 6);
    expect_blank_outside(10, 30);
    EXPECT_TRUE(emulator.cursor_visible);
    EXPECT_EQ(emulator_cursor(emulator).col, 29);

    // Inside the view it stays; to the left of it, it follows again.
    screen_set_cursor(15, 20);
    update();
    EXPECT_EQ(renderer.view.left, 8);
    EXPECT_EQ(emulator_cursor(emulator).col, 12);
    // Row 14 is still within rows 6 to 15, so only the left edge changes, to the cursor's column.
    screen_set_cursor(14, 2);
    update();
    EXPECT_EQ(renderer.view.left, 2);
    for (int r = 0; r < 10; ++r) expect_row(r, r + 6);
    EXPECT_EQ(emulator_cursor(emulator).col, 0);
}

// An entry behind a prompt stays whole in view with the cursor where it fits:
// Home at a 30-column terminal shows the entry's start and its end.
TEST_F(RendererTest, NarrowTerminalKeepsTheRestOfTheCursorsRowInViewWhereItFits) {
    start(25, 40, 10, 30, {}, 20, 60);
    put(0, 0, "Input your wis: 1234567890123456");  // 32 columns
    screen_set_cursor(0, 32);
    screen_set_cursor_shape(CursorShape::underline);
    update();
    // Column 32 must show as the last of 30, so the left edge is 32 - 29 = 3.
    EXPECT_EQ(renderer.view.left, 3);
    screen_set_cursor(0, 16);  // Home
    update();
    // The entry's columns 16 to 31 all lie in the view's 3 to 32, so there is no reason to move.
    EXPECT_EQ(renderer.view.left, 3);  // the whole entry still shows
    EXPECT_EQ(emulator_cursor(emulator).col, 13);

    put(0, 32, "12345678");  // to the screen's edge: too long to show whole
    screen_set_cursor(0, 39);
    update();
    EXPECT_EQ(renderer.view.left, 10);
    screen_set_cursor(0, 16);
    update();
    EXPECT_EQ(renderer.view.left, 10);  // the cursor was in view: nothing moves
    screen_set_cursor(0, 5);
    update();
    // From the cursor to the row's end at column 39 are 35 columns, more than the 30 there are, so
    // the view goes just as far left as the cursor needs.
    EXPECT_EQ(renderer.view.left, 5);
    EXPECT_EQ(emulator_cursor(emulator).col, 0);
    expect_row(0, 0);
}

TEST_F(RendererTest, TinyAndHugeTerminalsWork) {
    start(25, 40, 1, 1, {}, 3, 3);
    put(0, 0, "xyz");
    screen_set_cursor(0, 1);
    update();
    EXPECT_EQ(emulator_char(emulator, 0, 0), uint32_t{'y'});  // the cell at the cursor
    expect_blank_outside(1, 1);
    // Handing back a terminal of one cell must not write or scroll anything into the cells around
    // it either.
    end();
    expect_blank_outside(1, 1);

    vterm_free(emulator.vt);
    start(50, 80, 100, 300);
    put(49, 0, "bottom");
    screen_set_cursor(49, 6);
    update();
    expect_row(49, 49);
    expect_blank_outside(50, 80);
}

TEST_F(RendererTest, ResizeRepaintsEverythingAtTheNewSize) {
    start(25, 80, 25, 80, {}, 30, 100);
    for (int r = 0; r < 24; ++r) put(r, 0, "line " + std::to_string(r));
    screen_set_cursor(20, 0);
    update();
    // Only the renderer is told of the new size; the emulator keeps its 30 by 100. Old text beyond
    // 12 by 60 would therefore still stand there if the repaint did not clear it.
    renderer_resize(renderer, 12, 60);
    const std::string& bytes = update();
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    // Twelve rows ending at cursor row 20 start at row 9.
    for (int r = 0; r < 12; ++r) expect_row(r, r + 9);
    expect_blank_outside(12, 60);
}

// --- Scrolling --------------------------------------------------------------

TEST_F(RendererTest, WindowScrollUsesTheTerminalScrollRegion) {
    start(25, 80, 25, 80);
    for (int r = 0; r < 24; ++r) put(r, 0, "line " + std::to_string(r) + " of the window");
    put(24, 0, "key row");
    screen_set_cursor(23, 0);
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    screen_scroll_up(0, 0, 23, 79, 0x07);
    put(23, 0, "new");
    const std::string& bytes = update();
    // The two scrolls go out as one by 2 lines, in a region of the 24 window rows that keeps the
    // key row still. Setting the margins moves the terminal's cursor, so the new text needs a
    // position after them.
    EXPECT_EQ(bytes, "\x1b[1;24r\x1b[2S\x1b[r\x1b[24Hnew");
    EXPECT_EQ(renderer.pending_scroll.lines, 0);
    for (int r = 0; r < 25; ++r) expect_row(r, r);
}

TEST_F(RendererTest, WindowScrollOnTheLinuxConsoleUsesLineFeeds) {
    start(25, 80, 25, 80, {true, true});
    for (int r = 0; r < 24; ++r) put(r, 0, "line " + std::to_string(r));
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    // A line feed scrolls only from the region's bottom row, so the cursor is put on row 24 first.
    // The margins are then released, or later line feeds would stay confined to them.
    EXPECT_EQ(update(), "\x1b[1;24r\x1b[24H\n\x1b[r");
    for (int r = 0; r < 25; ++r) expect_row(r, r);
}

TEST_F(RendererTest, ScrollOnAShorterTerminalScrollsTheVisibleWindowRows) {
    start(25, 80, 24, 80);
    for (int r = 0; r < 24; ++r) put(r, 0, "line " + std::to_string(r));
    put(24, 0, "1       2");
    screen_set_cursor(23, 0);
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    const std::string& bytes = update();
    // Searching from position 0 backwards makes this a test of how the bytes begin. The key row
    // holds the 24th terminal row, so the region is the 23 rows above it.
    EXPECT_EQ(bytes.rfind("\x1b[1;23r", 0), 0u) << bytes;
    for (int r = 0; r < 23; ++r) expect_row(r, r + 1);
    expect_row(23, 24);
}

// A row that scrolled away and came back to its old cells is drawn again:
// the terminal row now shows what scrolled into it.
TEST_F(RendererTest, ARowRestoredAfterAScrollIsDrawnAgain) {
    start(25, 80, 25, 80);
    put(0, 0, "first");
    put(1, 0, "second");
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    // The sixth character, a blank, overwrites the d of second, so row 0 holds exactly its cells
    // from before the scroll. Compared with an unshifted copy it would seem unchanged, while the
    // terminal shows second there.
    put(0, 0, "first ");
    update();
    for (int r = 0; r < 25; ++r) expect_row(r, r);
    // Nothing changed since: nothing to send.
    EXPECT_EQ(update(), "");
}

TEST_F(RendererTest, MixedScrollsAreDrawnByComparingCells) {
    start(25, 80, 25, 80);
    for (int r = 0; r < 24; ++r) put(r, 0, "line " + std::to_string(r));
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    screen_scroll_up(0, 0, 23, 79, 0x07);
    // Covers columns 0 to 30 only. The terminal's region scrolls whole rows, so it cannot stand
    // for this one, and the two scrolls do not combine into one.
    screen_scroll_up(2, 0, 10, 30, 0x07);
    EXPECT_FALSE(std::regex_search(update(), std::regex("\x1b\\[[0-9]+;[0-9]+r")));
    for (int r = 0; r < 25; ++r) expect_row(r, r);
}

// --- The cursor -------------------------------------------------------------

struct ShapeCase {
    const char* name;
    CursorShape shape;
    bool linux_console;
    const char* sequence;  // sent when the shape is taken up
    bool visible;
    // Compared only where the cursor is visible and the terminal is no Linux console.
    int emulated_shape;
};

// GoogleTest finds this by its name and signature and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

struct CursorShapeTest : RendererTest, ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CursorShapeTest, ShapeAndVisibilityFollowTheScreen) {
    const ShapeCase& c = GetParam();
    start(25, 80, 25, 80, {true, c.linux_console});
    screen_set_cursor(5, 7);
    // Starting from a hidden cursor makes taking up the shape and showing it both fall into the
    // next update.
    screen_set_cursor_shape(CursorShape::hidden);
    update();
    EXPECT_FALSE(emulator.cursor_visible);
    screen_set_cursor_shape(c.shape);
    const std::string& bytes = update();
    EXPECT_NE(bytes.find(c.sequence), std::string::npos) << bytes;
    if (c.linux_console) {
        // The Linux console has its own cursor sequence, so the usual one must not be sent to it.
        EXPECT_EQ(bytes.find(" q"), std::string::npos);
    }
    EXPECT_EQ(emulator.cursor_visible, c.visible);
    if (c.visible && !c.linux_console) {
        EXPECT_EQ(emulator.cursor_shape, c.emulated_shape);
    }
    if (c.visible) {
        VTermPos cursor = emulator_cursor(emulator);
        EXPECT_EQ(cursor.row, 5);
        EXPECT_EQ(cursor.col, 7);
    }
}

// Normal sends no shape at all, so the block expected for it is the one the emulator has from its
// reset.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CursorShapeTest,
    ::testing::Values(
        ShapeCase{"Underline", CursorShape::underline, false, "\x1b[4 q\x1b[?25h", true,
                  VTERM_PROP_CURSORSHAPE_UNDERLINE},
        ShapeCase{"Block", CursorShape::block, false, "\x1b[2 q\x1b[?25h", true,
                  VTERM_PROP_CURSORSHAPE_BLOCK},
        ShapeCase{"Normal", CursorShape::normal, false, "\x1b[?25h", true,
                  VTERM_PROP_CURSORSHAPE_BLOCK},
        ShapeCase{"Hidden", CursorShape::hidden, false, "", false, 0},
        ShapeCase{"LinuxUnderline", CursorShape::underline, true, "\x1b[?2c\x1b[?25h", true, 0},
        ShapeCase{"LinuxBlock", CursorShape::block, true, "\x1b[?6c\x1b[?25h", true, 0}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(RendererTest, NormalShapeKeepsTheShapeFoundUntilAnotherWasSet) {
    start(25, 80, 25, 80);
    screen_set_cursor_shape(CursorShape::normal);
    // Until some other shape was sent there is nothing to undo, so the user's own shape is left
    // alone.
    EXPECT_EQ(update().find(" q"), std::string::npos);
    screen_set_cursor_shape(CursorShape::block);
    update();
    screen_set_cursor_shape(CursorShape::normal);
    // Now the block has to be taken back: parameter 0 asks for the terminal's default shape.
    EXPECT_EQ(update(), "\x1b[0 q");
}

TEST_F(RendererTest, HidingTheCursorComesBeforeTheDrawing) {
    start(25, 80, 25, 80);
    screen_set_cursor_shape(CursorShape::underline);
    update();
    put(0, 0, "x");
    screen_set_cursor_shape(CursorShape::hidden);
    EXPECT_EQ(update(), "\x1b[?25lx");
}

// --- The end ------------------------------------------------------------------

TEST_F(RendererTest, EndGivesTheTerminalBackWithTheCursorBelowTheResults) {
    start(25, 80, 30, 80);
    put(7, 0, "Input q to exit or a to start again: q", 0x1F);
    screen_set_cursor(8, 0);
    screen_set_cursor_shape(CursorShape::underline);
    update();
    std::string bytes = end();
    // In order: default colours, full margins, the cursor to screen row 8, default shape, cursor
    // shown, autowrap on, then cursor keys and keypad back to their normal modes. The colour reset
    // is needed because the last text was drawn in 1Fh.
    EXPECT_EQ(bytes, "\x1b[0m\x1b[r\x1b[9H\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1l\x1b>");
    EXPECT_TRUE(emulator.cursor_visible);
    VTermPos cursor = emulator_cursor(emulator);
    EXPECT_EQ(cursor.row, 8);
    EXPECT_EQ(cursor.col, 0);
    // The probe moves the cursor and writes to the top two rows, so it follows the cursor checks;
    // row 7 is not touched by it.
    EXPECT_TRUE(emulator_autowraps(emulator));
    expect_row(7, 7);  // the results stay on the main screen
}

TEST_F(RendererTest, EndOnTheLinuxConsoleResetsItsCursorSize) {
    start(25, 80, 25, 80, {true, true});
    screen_set_cursor_shape(CursorShape::block);
    update();
    // No colour was sent, so none is reset, and the cursor key and keypad modes are left out for
    // this console.
    EXPECT_EQ(end(), "\x1b[r\x1b[H\x1b[?0c\x1b[?25h\x1b[?7h");
}

TEST_F(RendererTest, EndSendsNothingWhenTheTerminalWasNeverTakenOver) {
    start(25, 80, 25, 80);
    // No update came before, so no mode was changed and there is nothing to undo.
    EXPECT_EQ(end(), "");
}

TEST_F(RendererTest, ABrokenOffUpdateIsCancelledAndRepainted) {
    start(25, 80, 25, 80);
    put(0, 0, "hello");
    update();
    emulator_feed(emulator, "\x1b[3");  // the write stopped inside a sequence
    // What the terminal shows is no longer known, so the cells recorded as sent cannot be relied
    // on and everything is drawn again.
    renderer_invalidate(renderer);
    renderer.cut_short = true;
    const std::string& bytes = update();
    // CAN makes the terminal drop the unfinished sequence. Without it the first bytes of the
    // repaint would be read as the rest of that sequence.
    EXPECT_EQ(bytes[0], '\x18');
    expect_row(0, 0);
}

// --- Many random updates -------------------------------------------------------

// Whatever happens to the screen between updates, the terminal shows the
// renderer's view of it: the cursor's rows, nothing outside.
TEST_F(RendererTest, RandomChangesAlwaysEndInTheScreensView) {
    // A fixed seed repeats the same run, so a failure can be reproduced. Adding or dropping a call
    // to random changes everything after it.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        int screen_rows = std::array{25, 43, 50}[random() % 3];
        int screen_columns = random() % 2 ? 80 : 40;
        int rows = 1 + static_cast<int>(random() % 60);
        int columns = 1 + static_cast<int>(random() % 100);
        bool utf8 = random() % 2;
        // Null only in the first round; later ones free the emulator that start is about to
        // replace.
        if (emulator.vt != nullptr) vterm_free(emulator.vt);
        // Two spare rows and columns around the terminal catch anything drawn or scrolled beyond
        // its edge.
        start(screen_rows, screen_columns, rows, columns, {utf8, false}, rows + 2, columns + 2);
        for (int step = 0; step < 30; ++step) {
            int ops = static_cast<int>(random() % 6);
            for (int op = 0; op < ops; ++op) {
                int row = static_cast<int>(random() % screen_rows);
                int column = static_cast<int>(random() % screen_columns);
                switch (random() % 6) {
                    case 0:
                    case 1:
                        // Values in braces are evaluated from left to right, so the draws come in
                        // a fixed order. Two cells in three on average get 07h, which keeps plain
                        // blanks and erases frequent among the coloured cells.
                        text_screen.cells[row][column] = {
                            static_cast<uint8_t>(random()),
                            random() % 3 ? uint8_t{0x07} : static_cast<uint8_t>(random())};
                        break;
                    case 2:
                        // The whole window without the key row, the scroll a terminal region can
                        // do; case 3 takes part of the rows, in any colour, and mixes with it.
                        screen_scroll_up(0, 0, screen_rows - 2, screen_columns - 1, 0x07);
                        break;
                    case 3:
                        screen_scroll_up(row / 2, 0, row, screen_columns - 1,
                                         static_cast<uint8_t>(random()));
                        break;
                    case 4:
                        screen_set_cursor(row, column);
                        screen_set_cursor_shape(static_cast<CursorShape>(random() % 4));
                        break;
                    case 5:
                        if (random() % 4 == 0) {
                            rows = 1 + static_cast<int>(random() % 60);
                            columns = 1 + static_cast<int>(random() % 100);
                            renderer_resize(renderer, rows, columns);
                            // The emulator follows the new size with its two spare rows and
                            // columns, and its recorded size must change with it or the blank
                            // check would walk the wrong cells.
                            vterm_set_size(emulator.vt, rows + 2, columns + 2);
                            emulator.rows = rows + 2;
                            emulator.columns = columns + 2;
                        }
                        break;
                }
            }
            update();
            const TerminalView& view = renderer.view;
            ASSERT_EQ(view.rows, std::min(rows, screen_rows));
            for (int t = 0; t < view.rows; ++t) {
                // With 25 screen rows on 24 terminal rows and labels shown, terminal row 23 takes
                // screen row 24, and the others count on from the view's top.
                int source =
                    view.key_row_apart && t == view.rows - 1 ? screen_rows - 1 : view.top + t;
                expect_row(t, source);
                // An ASSERT inside expect_row ends only that call, so the test has to stop itself
                // here.
                if (HasFatalFailure()) return;
            }
            expect_blank_outside(view.rows, view.columns);
            if (HasFatalFailure()) return;
            int cursor_terminal_row = text_screen.cursor_row - view.top;
            // The key row set apart does not follow on from the view's top, so a cursor on it is
            // on the last terminal row whatever the subtraction gave.
            if (view.key_row_apart && text_screen.cursor_row == screen_rows - 1) {
                cursor_terminal_row = view.rows - 1;
            }
            ASSERT_GE(cursor_terminal_row, 0);
            ASSERT_LT(cursor_terminal_row, view.rows);
            bool shown = text_screen.cursor_shape != CursorShape::hidden;
            ASSERT_EQ(emulator.cursor_visible, shown);
            // The view must hold the cursor's column even while the cursor is hidden; only its
            // place on the terminal goes unchecked then.
            ASSERT_GE(text_screen.cursor_column - view.left, 0);
            ASSERT_LT(text_screen.cursor_column - view.left, view.columns);
            if (shown) {
                VTermPos cursor = emulator_cursor(emulator);
                ASSERT_EQ(cursor.row, cursor_terminal_row);
                ASSERT_EQ(cursor.col, text_screen.cursor_column - view.left);
            }
        }
    }
}

}  // namespace
}  // namespace vorline
