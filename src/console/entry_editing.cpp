/*
 * Changes the text and cursor of the one shared entry and keeps the screen in step. An edit takes
 * a snapshot with change_from, alters the line, length and cursor, then passes the snapshot to
 * redraw, which needs the old cursor and length to step back and wipe leftovers. Single cursor
 * steps do without a redraw. Typed characters wait in a group until place_group puts them in
 * together.
 */
#include <cstring>

#include "console/console_state.h"
#include "console/entry_state.h"
#include "console/screen_output.h"

namespace vorline {

EntryState entry;

namespace {

bool is_word_character(uint8_t character) {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
           (character >= 'a' && character <= 'z');
}

// n characters at the cursor, inserted or overwriting; refused as a whole
// when the line would pass its capacity.
void place_characters(const uint8_t* characters, int n) {
    EntryChange change = change_from(entry.cursor);
    int c = entry.cursor;
    int length = entry.length;
    if (entry.insert_mode) {
        if (length + n > entry_capacity) {
            beep();
            return;
        }
        // The ranges can overlap, hence memmove. Two characters inserted at cursor 2 of abcd move
        // cd to position 4, giving length 6 and cursor 4.
        std::memmove(entry.line + c + n, entry.line + c, length - c);
        length += n;
    } else {
        if (c + n > entry_capacity) {
            beep();
            return;
        }
        if (c + n > length) length = c + n;
    }
    std::memcpy(entry.line + c, characters, n);
    entry.length = static_cast<uint16_t>(length);
    entry.cursor = static_cast<uint16_t>(c + n);
    redraw(change);
}

// Position must be below length, or the byte count turns negative and becomes a huge size. The
// snapshot must be older than any cursor move the caller makes.
void remove_character_at(uint16_t position, EntryChange change) {
    std::memmove(entry.line + position, entry.line + position + 1, entry.length - position - 1);
    --entry.length;
    redraw(change);
}

// At the end of the entry the key types a blank. Elsewhere, writing the same character again is
// what moves the screen cursor.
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

// Both loops stop at the end of the entry, so cursor_right adds no blank here. In "ab, cd" the
// cursor goes from 0 to 2, then to 4.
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

// With the cursor at the start there is nothing to its left, so the first character goes instead.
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

// Cursor 10 gets 6 blanks and lands on 16; a cursor already on a stop gets all 8. When
// overwriting, the blanks replace the text they cover.
void tab() {
    static constexpr uint8_t blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Tab stops count from the start of the entry, not from the screen column.
    place_characters(blanks, 8 - entry.cursor % 8);
}

void toggle_key_row() {
    console.key_display = !console.key_display;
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

// A function's number is its row in the table, so a new function needs its row at the matching
// place.
constexpr bool table_follows_enum() {
    int index = 0;
    for (const FunctionRecord& record : function_table) {
        if (static_cast<int>(record.function) != index++) return false;
    }
    return true;
}
static_assert(table_follows_enum(), "function_table is indexed by EntryFunction");

}  // namespace

void place_group() {
    if (entry.group_count == 0) return;
    int n = entry.group_count;
    // Cleared before placing, so a group refused for lack of room is dropped and not tried again.
    entry.group_count = 0;
    place_characters(entry.group, n);
}

void add_to_group(uint8_t character) {
    if (entry.group_count == typeahead_capacity) place_group();
    entry.group[entry.group_count++] = character;
}

void carry_out_function(EntryFunction function) {
    const FunctionRecord& record = function_table[static_cast<int>(function)];
    // Comes before the action, so insert_toggle must keep the mode: if it were cleared first, the
    // toggle could only switch insertion on.
    if (!record.keeps_insert_mode) entry.insert_mode = false;
    record.act();
}

}  // namespace vorline
