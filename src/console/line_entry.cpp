// Keyboard line entry with the PC editing keys, or the line read from
// redirected standard input. In sections: the entry's state, showing it, the
// ways out of it, the editing functions and their table, where keys come
// from, and the entry itself.
#include "console/line_entry.h"

#include <algorithm>
#include <cstring>

#include "console/entry_keys.h"
#include "console/io_state.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "platform/host.h"
#include "platform/machine/key_characters.h"
#include "platform/machine/text_screen.h"
#include "platform/machine/utf8.h"

namespace vorline {

EntryState entry;

namespace {

// ---- The entry's state ----------------------------------------------------
// The small steps of an entry are inlined (always_inline): without
// optimisation across files each would be a call.

// Lives across entries: a line feed right after a carriage return belongs to
// the line the carriage return ended.
bool after_carriage_return = false;

// Taken just before a change, for the redraw that follows it.
struct EntryChange {
    uint16_t start;  // first position whose character may differ
    uint16_t cursor_before;
    uint16_t length_before;
};

[[gnu::always_inline]] inline EntryChange change_from(uint16_t start) {
    return {start, entry.cursor, entry.length};
}

// Nothing on the screen moves then, so the cursor is left alone.
[[gnu::always_inline]] inline bool both_redirected() {
    return io.input_redirected && io.output_redirected;
}

// ---- Showing the entry: the redraw after each change ----------------------

void put_entry_character(uint8_t character) {
    put_char(character);
    // 255 is the escape of entry mode; doubled it shows itself.
    if (character == 0xFF) put_char(character);
}

[[gnu::always_inline]] inline void left_move() {
    if (both_redirected()) return;
    if (io.cursor_column > 1) {
        set_cursor(io.cursor_row, io.cursor_column - 1);
    } else if (io.cursor_row > io.window_top) {
        set_cursor(io.cursor_row - 1, io.line_width);
    }
    // At the top left corner there is no row above to go to: stay.
}

[[gnu::always_inline]] inline void apply_full_line_rule() {
    if (io.cursor_column != io.line_width + 1) return;
    // Break the line now, so the cursor shows at the start of the next row.
    put_entry_character(entry.cursor < entry.length ? entry.line[entry.cursor] : ' ');
    left_move();
}

[[gnu::always_inline]] inline void redraw(EntryChange change) {
    // With both redirected the cursor stays; the moves would do nothing.
    const bool moves = !both_redirected();
    if (moves) {
        for (int i = change.start; i < change.cursor_before; ++i) left_move();
    }
    if (change.start < entry.length) {
        put_entry_text(entry.line + change.start, entry.length - change.start);
    }
    if (change.length_before > entry.length) {
        int wiped = change.length_before - entry.length;
        for (int i = 0; i < wiped; ++i) put_char(' ');
        if (moves) {
            for (int i = 0; i < wiped; ++i) left_move();
        }
    }
    if (entry.cursor < entry.length) {
        if (moves) {
            for (int i = entry.cursor; i < entry.length; ++i) left_move();
        }
    } else {
        apply_full_line_rule();
    }
}

[[gnu::always_inline]] inline void move_entry_cursor(uint16_t position) {
    EntryChange change = change_from(entry.cursor);
    entry.cursor = position;
    redraw(change);
}

// ---- The ways out: break and end of input ---------------------------------

// Breaks and the end of input leave through here. The end of the entry is
// shown while entry mode still holds, so a 255 in it shows once.
void leave_at_end_of_entry() {
    host_offer_typed_line({});
    entry.insert_mode = false;
    io.entry_typing_echo = false;
    move_entry_cursor(entry.length);
    io.entry_display_mode = false;
}

[[noreturn]] void end_of_input() {
    leave_at_end_of_entry();
    raise_error(input_past_end_of_file_error);
}

[[noreturn]] void input_failure(HostError error) {
    leave_at_end_of_entry();
    raise_input_failure(error);
}

[[noreturn]] void break_entry() {
    leave_at_end_of_entry();
    report_break();
}

// ---- The editing functions and their table --------------------------------

bool is_word_character(uint8_t character) {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
           (character >= 'a' && character <= 'z');
}

// n characters at the cursor, inserted or overwriting; refused as a whole
// when the line would pass its capacity.
[[gnu::always_inline]] inline void place_characters(const uint8_t* characters, int n) {
    EntryChange change = change_from(entry.cursor);
    int c = entry.cursor;
    int length = entry.length;
    if (entry.insert_mode) {
        if (length + n > entry_capacity) {
            beep();
            return;
        }
        std::memmove(entry.line + c + n, entry.line + c, static_cast<size_t>(length - c));
        length += n;
    } else {
        if (c + n > entry_capacity) {
            beep();
            return;
        }
        if (c + n > length) length = c + n;
    }
    std::memcpy(entry.line + c, characters, static_cast<size_t>(n));
    entry.length = static_cast<uint16_t>(length);
    entry.cursor = static_cast<uint16_t>(c + n);
    redraw(change);
}

// Characters typed ahead wait in the group and go in together.
[[gnu::always_inline]] inline void place_group() {
    if (entry.group_count == 0) return;
    int n = entry.group_count;
    entry.group_count = 0;
    place_characters(entry.group, n);
}

[[gnu::always_inline]] inline void add_to_group(uint8_t character) {
    if (entry.group_count == typeahead_capacity) place_group();
    entry.group[entry.group_count++] = character;
}

void remove_character_at(uint16_t position, EntryChange change) {
    std::memmove(entry.line + position, entry.line + position + 1,
                 static_cast<size_t>(entry.length - position - 1));
    --entry.length;
    redraw(change);
}

void cursor_right() {
    if (entry.cursor == entry.length) {
        add_to_group(' ');
        return;
    }
    put_entry_character(entry.line[entry.cursor]);
    ++entry.cursor;
    apply_full_line_rule();
}

void cursor_left() {
    if (entry.cursor == 0) return;
    left_move();
    --entry.cursor;
}

void word_left() {
    while (entry.cursor > 0 && !is_word_character(entry.line[entry.cursor - 1])) cursor_left();
    while (entry.cursor > 0 && is_word_character(entry.line[entry.cursor - 1])) cursor_left();
}

void word_right() {
    while (entry.cursor < entry.length && is_word_character(entry.line[entry.cursor])) {
        cursor_right();
    }
    while (entry.cursor < entry.length && !is_word_character(entry.line[entry.cursor])) {
        cursor_right();
    }
}

void erase_to_end() {
    EntryChange change = change_from(entry.cursor);
    entry.length = entry.cursor;
    redraw(change);
}

void erase_entry() {
    EntryChange change = change_from(0);
    entry.length = 0;
    entry.cursor = 0;
    redraw(change);
}

void backspace() {
    if (entry.length == 0) return;
    if (entry.cursor == 0) {
        remove_character_at(0, change_from(0));
        return;
    }
    EntryChange change = change_from(entry.cursor - 1);
    --entry.cursor;
    remove_character_at(entry.cursor, change);
}

void delete_character() {
    if (entry.cursor < entry.length) remove_character_at(entry.cursor, change_from(entry.cursor));
}

void tab() {
    static constexpr uint8_t blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Tab stops count from the start of the entry, not from the screen column.
    place_characters(blanks, 8 - entry.cursor % 8);
}

void toggle_key_row() {
    io.key_display = !io.key_display;
    draw_key_row();
}

void do_nothing() {}

struct FunctionRecord {
    EntryFunction function;
    bool keeps_insert_mode;
    void (*act)();
};

// In lookup order; enter is finished by the entry loop itself.
constexpr FunctionRecord function_table[] = {
    {EntryFunction::word_left, false, word_left},
    {EntryFunction::break_entry, false, break_entry},
    {EntryFunction::erase_to_end, false, erase_to_end},
    {EntryFunction::word_right, false, word_right},
    {EntryFunction::nothing, false, do_nothing},
    {EntryFunction::home, false, [] { move_entry_cursor(0); }},
    {EntryFunction::enter, false, do_nothing},
    {EntryFunction::end, false, [] { move_entry_cursor(entry.length); }},
    {EntryFunction::erase_entry, false, erase_entry},
    {EntryFunction::cursor_right, false, cursor_right},
    {EntryFunction::cursor_left, false, cursor_left},
    {EntryFunction::backspace, true, backspace},
    {EntryFunction::tab, true, tab},
    {EntryFunction::insert_toggle, true, [] { entry.insert_mode = !entry.insert_mode; }},
    {EntryFunction::key_row_toggle, true, toggle_key_row},
    {EntryFunction::delete_character, true, delete_character},
};

constexpr bool table_follows_enum() {
    int index = 0;
    for (const FunctionRecord& record : function_table) {
        if (static_cast<int>(record.function) != index++) return false;
    }
    return true;
}
static_assert(table_follows_enum(), "function_table is indexed by EntryFunction");

void carry_out_function(EntryFunction function) {
    const FunctionRecord& record = function_table[static_cast<int>(function)];
    if (!record.keeps_insert_mode) entry.insert_mode = false;
    record.act();
}

// ---- Where keys come from ---------------------------------------------------

// The key a byte of input gives. Inlined: it is asked once a byte.
[[gnu::always_inline]] inline EntryKey key_from_byte(uint8_t value) {
    bool ends_line = value == '\r' || (value == '\n' && !after_carriage_return);
    after_carriage_return = value == '\r';
    // Text files here end their lines with a line feed alone.
    if (ends_line) return {KeyKind::function, EntryFunction::enter, 0};
    return classify_input_byte(value);
}

// The end of input, a failure or a break.
[[gnu::noinline]] EntryKey key_from_event(StdinByte read) {
    switch (read.kind) {
        case StdinByte::byte:
            break;
        case StdinByte::end:
            end_of_input();
        case StdinByte::failed:
            input_failure(read.error);
        case StdinByte::break_requested:
            return {KeyKind::function, EntryFunction::break_entry, 0};
    }
    return key_from_byte(read.value);
}

// Redirected input is text from outside, read as typed text and NO87 are:
// a UTF-8 character counts as its code page 437 code would, and is refused
// (with the bell) where the PC has none or where that code would edit the
// line; a byte that is no UTF-8 is the PC's own. To tell, the bytes of a
// sequence are read ahead; those that turn out to be no character wait here
// as the PC's, and the read that broke them off starts afresh.
struct ReadAhead {
    StdinByte reads[4];
    bool pc_byte[4];  // known to be no UTF-8: the PC's own
    uint8_t count = 0;
};
ReadAhead read_ahead;

// The first of the reads waiting; out of line, as they seldom are.
[[gnu::noinline]] StdinByte next_waiting_input(bool& pc_byte) {
    ReadAhead& r = read_ahead;
    StdinByte read = r.reads[0];
    pc_byte = r.pc_byte[0];
    --r.count;
    for (uint8_t i = 0; i < r.count; ++i) {
        r.reads[i] = r.reads[i + 1];
        r.pc_byte[i] = r.pc_byte[i + 1];
    }
    return read;
}

// Inlined: with nothing waiting, which is nearly always, it is the host's read.
[[gnu::always_inline]] inline StdinByte next_input(bool& pc_byte) {
    pc_byte = false;
    if (read_ahead.count == 0) [[likely]] {
        return host_stdin_read_byte();
    }
    return next_waiting_input(pc_byte);
}

// Puts reads back in front of those still waiting, in their order.
void put_back(const StdinByte* reads, const bool* pc_byte, uint8_t count) {
    ReadAhead& r = read_ahead;
    for (int i = r.count - 1; i >= 0; --i) {
        r.reads[i + count] = r.reads[i];
        r.pc_byte[i + count] = r.pc_byte[i];
    }
    for (uint8_t i = 0; i < count; ++i) {
        r.reads[i] = reads[i];
        r.pc_byte[i] = pc_byte[i];
    }
    r.count = static_cast<uint8_t>(r.count + count);
}

// A byte from C2h to F4h begins a UTF-8 sequence.
[[gnu::noinline]] EntryKey key_from_sequence(uint8_t lead) {
    uint8_t bytes[4] = {lead};
    StdinByte reads[4];
    uint8_t count = 1;
    for (;;) {
        Utf8Step step = decode_utf8(bytes, count);
        if (step.kind == Utf8Step::character) {
            after_carriage_return = false;
            PcKey key = key_for_typed_character(step.code_point);
            if (key.character == 0) return classify_keyboard_key(key, false);  // refused
            return classify_input_byte(key.character);
        }
        StdinByte more{};
        if (step.kind == Utf8Step::incomplete) {
            bool ignored = false;
            more = next_input(ignored);
            if (more.kind == StdinByte::byte) {
                reads[count] = more;
                bytes[count++] = more.value;
                continue;
            }
            step.length = count;  // the end, a failure or a break cut it off
        }
        // The bytes that are no character are the PC's, the rest reads again.
        StdinByte back[4];
        bool pc_byte[4];
        uint8_t n = 0;
        for (uint8_t i = 1; i < count; ++i) {
            back[n] = reads[i];
            pc_byte[n++] = i < step.length;
        }
        if (step.kind == Utf8Step::incomplete) {
            back[n] = more;
            pc_byte[n++] = false;
        }
        put_back(back, pc_byte, n);
        return key_from_byte(lead);
    }
}

[[gnu::always_inline]] inline EntryKey next_input_key() {
    bool pc_byte = false;
    StdinByte read = next_input(pc_byte);
    if (read.kind != StdinByte::byte) return key_from_event(read);
    if (read.value < 0xC2 || read.value > 0xF4 || pc_byte) [[likely]] {
        return key_from_byte(read.value);
    }
    return key_from_sequence(read.value);
}

bool buffered_input_fast_path_on = true;

// A byte that stands for itself and begins no UTF-8 sequence: the fast
// path's own, with no reading ahead.
[[gnu::always_inline]] inline bool input_byte_is_plain(uint8_t byte) {
    return input_byte_is_itself(byte) && (byte < 0xC2 || byte > 0xF4);
}

// The fast path of grouping: after a character just read, the plain bytes
// that follow it go to the group straight from the host's buffer, up to a
// full group, and the byte after them is taken there too when it is no
// character: true with its key. The bytes and keys are the ones the loop
// below would take one at a time.
[[gnu::always_inline]] inline bool take_buffered_key(EntryKey& key) {
    HostStdinBuffer& in = host_stdin_buffer;
    size_t position = in.position;
    int count = entry.group_count;
    while (position < in.count && count < typeahead_capacity &&
           input_byte_is_plain(in.bytes[position])) {
        entry.group[count++] = in.bytes[position++];
    }
    entry.group_count = static_cast<uint8_t>(count);
    // A character after a full group is the loop's: it places the group
    // first; so is a sequence, which it reads ahead.
    if (position == in.count || input_byte_is_itself(in.bytes[position])) {
        in.position = position;
        return false;
    }
    in.position = position + 1;
    key = key_from_byte(in.bytes[position]);
    return true;
}

// grouping: nothing shows between keys (both redirected), so characters go
// to the group here until a key that is not one; an ignored key, which the
// entry would only pass over, is passed over here.
[[gnu::always_inline]] inline EntryKey next_redirected_key(bool grouping) {
    for (;;) {
        EntryKey key = next_input_key();
        if (!grouping) return key;
        if (key.kind == KeyKind::ignored) continue;
        if (key.kind != KeyKind::character) return key;
        add_to_group(key.character);
        // Bytes read ahead come first, in their order.
        if (buffered_input_fast_path_on && read_ahead.count == 0 && take_buffered_key(key)) {
            return key;
        }
    }
}

[[gnu::always_inline]] inline EntryKey next_key(bool grouping) {
    if (io.input_redirected) return next_redirected_key(grouping);
    return classify_keyboard_key(host_read_key(), io.enhanced_keyboard);
}

// ---- The entry: start, cursor while waiting, end ---------------------------

[[gnu::always_inline]] inline void show_cursor() {
    screen_set_cursor_shape(entry.insert_mode ? CursorShape::block : CursorShape::underline);
    int column = std::min(io.cursor_column, io.line_width);
    screen_set_cursor(io.cursor_row - 1, column - 1);
}

[[gnu::always_inline]] inline void hide_cursor() {
    if (!io.cursor_visible) screen_set_cursor_shape(CursorShape::hidden);
}

[[gnu::always_inline]] inline void offer_typed_line(bool open) {
    host_offer_typed_line({open, entry.line, entry.length, entry.cursor});
}

[[gnu::always_inline]] inline void start_entry() {
    entry.length = 0;
    entry.cursor = 0;
    entry.insert_mode = false;
    entry.group_count = 0;
    io.entry_display_mode = true;
    io.entry_typing_echo = true;
    apply_full_line_rule();
    if (!both_redirected()) hide_cursor();
}

[[gnu::always_inline]] inline void finish_entry() {
    entry.insert_mode = false;
    io.entry_typing_echo = false;
    // The redraws below write the entry to the stream when output is
    // redirected; the cursor then goes back to where it stood.
    uint8_t row = io.cursor_row;
    uint8_t column = io.cursor_column;
    if (io.output_redirected) {
        // Both redirected with the cursor at the end, the move to the start
        // redraws nothing and moves no cursor on the screen.
        if (both_redirected() && entry.cursor == entry.length && entry.length > 0) {
            entry.cursor = 0;
        } else {
            move_entry_cursor(0);
        }
    }
    move_entry_cursor(entry.length);
    if (io.cursor_row != row || io.cursor_column != column) set_cursor(row, column);
    io.entry_display_mode = false;
    if (!both_redirected()) hide_cursor();
}

}  // namespace

void set_buffered_input_fast_path(bool on) {
    buffered_input_fast_path_on = on;
}

void reset_line_entry() {
    after_carriage_return = false;
    read_ahead.count = 0;
}

std::string_view read_entry_line() {
    start_entry();
    for (;;) {
        const bool both = both_redirected();
        if (!both) {
            if (!io.input_redirected && !host_key_waiting()) place_group();
            show_cursor();
        }
        // Redirected input offers nothing: the line stays closed, as it starts.
        if (!io.input_redirected) offer_typed_line(true);
        EntryKey key = next_key(both);
        if (!both) hide_cursor();
        switch (key.kind) {
            case KeyKind::character:
                add_to_group(key.character);
                break;
            case KeyKind::function:
                place_group();
                if (key.function == EntryFunction::enter) {
                    if (!io.input_redirected) offer_typed_line(false);
                    finish_entry();
                    return {reinterpret_cast<const char*>(entry.line), entry.length};
                }
                carry_out_function(key.function);
                break;
            case KeyKind::function_key:
                place_group();
                break;
            case KeyKind::refused:
                place_group();
                beep();
                break;
            case KeyKind::ignored:
                break;
        }
    }
}

}  // namespace vorline
