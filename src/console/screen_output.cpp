#include "console/screen_output.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/io_state.h"
#include "console/screen_primitives.h"
#include "platform/host.h"
#include "platform/machine/text_screen.h"

namespace vorline {

namespace {

// ---- The plain path: put_char's stream side, one character at a time -------

void put_on_stream(uint8_t character) {
    if (character == 0) return;
    if (character == 13 || character == 10) {
        host_stream_write_byte(13);
        host_stream_write_byte(10);
        io.stream_column = 1;
        return;
    }
    host_stream_write_byte(character);
    // Held at 255 rather than wrapping, so that fit_item still sees a long line.
    if (character >= 32 && io.stream_column < 255) ++io.stream_column;
}

// ---- The stream fast path ---------------------------------------------------
// While the stream takes put_char's characters as they come (output
// redirected, no typing echo, no entry mode), a whole text goes to it at once,
// with the bytes and stream_column the plain path gives one character at a
// time. The redirected batch run spends most of its time here.

bool stream_fast_path_on = true;

[[gnu::always_inline]] inline bool stream_fast_path_applies() {
    return stream_fast_path_on && io.output_redirected && !io.entry_typing_echo &&
           !io.entry_display_mode;
}

[[gnu::always_inline]] inline void advance_stream_column(size_t count) {
    io.stream_column = static_cast<uint8_t>(std::min<size_t>(io.stream_column + count, 255));
}

// Any byte below 32 among the bytes of a word: such a byte borrows into its
// top bit, and one at 128 or above is ruled out by its own top bit.
template <class Word>
bool word_has_control_code(const char* bytes) {
    constexpr Word ones = static_cast<Word>(0x0101010101010101u);
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return ((word - ones * 32) & ~word & ones * 0x80) != 0;
}

// A word at a time, the last one overlapping the one before it: prompts and
// result texts are 4 to 40 bytes.
[[gnu::always_inline]] inline bool has_control_code(const char* bytes, size_t count) {
    if (count >= 8) {
        for (size_t i = 0; i + 8 < count; i += 8) {
            if (word_has_control_code<uint64_t>(bytes + i)) return true;
        }
        return word_has_control_code<uint64_t>(bytes + count - 8);
    }
    if (count >= 4) {
        return word_has_control_code<uint32_t>(bytes) ||
               word_has_control_code<uint32_t>(bytes + count - 4);
    }
    for (size_t i = 0; i < count; ++i) {
        if (static_cast<uint8_t>(bytes[i]) < 32) return true;
    }
    return false;
}

// The runs between line ends copied whole, the line ends as CR LF, the 0
// bytes dropped; other control codes go out as they are and take no column.
// Out of line, so that the common case below stays small.
[[gnu::noinline]] void put_controlled_bytes_on_stream(const char* bytes, size_t count) {
    size_t column = io.stream_column;
    size_t run = 0;
    for (size_t i = 0; i < count; ++i) {
        auto c = static_cast<uint8_t>(bytes[i]);
        if (c >= 32) {
            ++column;
            continue;
        }
        if (c != 0 && c != 13 && c != 10) continue;
        host_stream_put(bytes + run, i - run);
        run = i + 1;
        if (c != 0) {
            host_stream_put("\r\n", 2);
            column = 1;
        }
    }
    host_stream_put(bytes + run, count - run);
    io.stream_column = static_cast<uint8_t>(std::min<size_t>(column, 255));
}

// Any bytes, as put_on_stream would put each of them, the stream's short copy
// inlined.
[[gnu::always_inline]] inline void fast_put_bytes(const char* bytes, size_t count) {
    // Nearly every text has no control code at all: one pass finds that out.
    if (has_control_code(bytes, count)) {
        put_controlled_bytes_on_stream(bytes, count);
        return;
    }
    host_stream_put(bytes, count);
    advance_stream_column(count);
}

[[gnu::always_inline]] inline void fast_put_text(std::string_view text) {
    io.escape_held = false;
    fast_put_bytes(text.data(), text.size());
}

// Known to have no control code, as a display form has none.
[[gnu::always_inline]] inline void fast_put_plain_text(PlainText text) {
    io.escape_held = false;
    host_stream_put(text.view().data(), text.view().size());
    advance_stream_column(text.view().size());
}

// A display form has no control code, so the stream takes it unchecked.
[[gnu::always_inline]] inline void fast_put_display_form(const DisplayForm& form) {
    io.escape_held = false;
    // Bounded, so that the inlined copy knows it stays in the form.
    size_t length = std::min<size_t>(form.length, sizeof form.characters);
    host_stream_put(form.characters, length);
    advance_stream_column(length);
}

[[gnu::always_inline]] inline void fast_new_line() {
    io.escape_held = false;
    host_stream_put("\r\n", 2);
    io.stream_column = 1;
}

// ---- The screen ---------------------------------------------------------------

unsigned item_length(size_t size) {
    return static_cast<unsigned>(std::min<size_t>(size, 0xFFFF));
}

// Stores the text straight into the cells when that gives exactly what the
// characters one by one would give; false when it does not apply.
bool put_text_whole(std::string_view text) {
    if (io.output_redirected || io.entry_display_mode) return false;
    int column = io.cursor_column;
    if (column < 1 || static_cast<size_t>(column - 1) + text.size() > io.line_width) {
        return false;
    }
    int row = io.cursor_row;
    if (row < 1 || row > text_screen.rows) return false;
    if (has_control_code(text.data(), text.size())) return false;

    use_screen();
    ScreenCell* cell = &text_screen.cells[row - 1][column - 1];
    for (char c : text) *cell++ = {static_cast<uint8_t>(c), io.text_attribute};
    io.escape_held = false;
    io.cursor_column = static_cast<uint8_t>(column + static_cast<int>(text.size()));
    place_hardware_cursor();
    return true;
}

}  // namespace

void set_stream_fast_path(bool on) {
    stream_fast_path_on = on;
}

namespace {

// The fit rule: an item of this length, with used columns of the line taken,
// goes to a new line first.
[[gnu::always_inline]] inline bool item_needs_new_line(int used, unsigned length) {
    int width = io.line_width;
    bool fits = length < 256 && used <= width && width - used >= static_cast<int>(length);
    return !fits && used > 0;
}

// print_text and print_integer while the stream fast path applies, which
// nothing they do turns off: the fit, the item and the line end straight to
// the stream. Its pieces are inlined: they are a few instructions each.
[[gnu::always_inline]] inline void fast_fit_item(unsigned length) {
    if (item_needs_new_line(io.stream_column - 1, length)) fast_new_line();
}

[[gnu::always_inline]] inline void fast_print_text(std::string_view text, LineEnd end) {
    fast_fit_item(item_length(text.size()));
    if (!text.empty()) fast_put_text(text);
    if (end == end_line) fast_new_line();
}

[[gnu::always_inline]] inline void fast_print_display_form(const DisplayForm& form, LineEnd end) {
    fast_fit_item(form.length);
    fast_put_display_form(form);
    if (end == end_line) fast_new_line();
}

}  // namespace

void fit_item(unsigned length) {
    int used = io.output_redirected ? io.stream_column - 1 : io.cursor_column - 1;
    if (item_needs_new_line(used, length)) new_line();
}

void print_text(std::string_view text, LineEnd end) {
    if (stream_fast_path_applies()) {
        fast_print_text(text, end);
        return;
    }
    fit_item(item_length(text.size()));
    put_text(text);
    if (end == end_line) new_line();
}

void print_integer(int16_t value, LineEnd end) {
    DisplayForm form = display_form(value);
    if (stream_fast_path_applies()) {
        fast_print_display_form(form, end);
        return;
    }
    fit_item(form.length);
    put_text(form.view());
    if (end == end_line) new_line();
}

// The row's items straight to the stream while the fast path applies, as
// their own calls would put them.
void print_row(PlainText before, int16_t value, PlainText after) {
    DisplayForm form = display_form(value);
    const bool has_after = !after.view().empty();
    const LineEnd value_end = has_after ? stay_on_line : end_line;
    if (stream_fast_path_applies()) {
        fast_fit_item(item_length(before.view().size()));
        fast_put_plain_text(before);
        fast_fit_item(form.length);
        fast_put_display_form(form);
        if (has_after) {
            fast_fit_item(item_length(after.view().size()));
            fast_put_plain_text(after);
        }
        // The row's line end, then the blank line's: an empty item at the
        // start of a line always fits.
        io.escape_held = false;
        host_stream_put("\r\n\r\n", 4);
        io.stream_column = 1;
        return;
    }
    print_text(before.view(), stay_on_line);
    print_integer(value, value_end);
    if (has_after) print_text(after.view(), end_line);
    print_text("", end_line);
}

void put_char_as(uint8_t character, bool echo_kind) {
    if (io.entry_display_mode && character == 255) {
        io.escape_held = !io.escape_held;
        if (io.escape_held) return;
    } else {
        io.escape_held = false;
    }

    if (!io.output_redirected) {
        put_on_screen(character);
    } else if (!echo_kind) {
        put_on_stream(character);
    } else if (io.entry_typing_echo && !io.input_redirected) {
        put_on_screen(character);
    }
}

void put_char(uint8_t character) {
    put_char_as(character, io.entry_typing_echo);
}

void put_text(std::string_view text) {
    if (text.empty()) return;
    if (stream_fast_path_applies()) {
        fast_put_text(text);
        return;
    }
    if (put_text_whole(text)) return;
    for (char c : text) put_char(static_cast<uint8_t>(c));
}

void put_plain_text(PlainText text) {
    if (stream_fast_path_applies() && !text.view().empty()) {
        fast_put_plain_text(text);
        return;
    }
    put_text(text.view());
}

void put_entry_text(const uint8_t* characters, size_t count) {
    bool to_stream = io.output_redirected && !io.entry_typing_echo;
    bool nowhere = io.output_redirected && io.entry_typing_echo && io.input_redirected;
    if (!stream_fast_path_on || !io.entry_display_mode || !(to_stream || nowhere)) {
        for (size_t i = 0; i < count; ++i) {
            put_char(characters[i]);
            if (characters[i] == 0xFF) put_char(characters[i]);
        }
        return;
    }
    // The fast path in entry mode. A doubled 255 leaves escape_held as it was
    // and shows one 255; any other character clears it. Neither depends on
    // escape_held.
    for (size_t i = 0; i < count; ++i) {
        if (characters[i] != 0xFF) {
            io.escape_held = false;
            break;
        }
    }
    if (to_stream) fast_put_bytes(reinterpret_cast<const char*>(characters), count);
}

void screen_new_line() {
    io.escape_held = false;
    put_on_screen(13);
}

void new_line() {
    if (stream_fast_path_applies()) {
        fast_new_line();
        return;
    }
    put_char(13);
}

}  // namespace vorline
