// The state of one entry and the editing steps its files share.
#pragma once

#include <cstdint>

#include "console/entry_keys.h"
#include "console/line_entry.h"

namespace vorline {

struct EntryState {
    uint8_t line[entry_capacity + 1] = {};
    uint16_t length = 0;  // L
    uint16_t cursor = 0;  // c, 0 to length
    bool insert_mode = false;
    uint8_t group[typeahead_capacity] = {};
    uint8_t group_count = 0;
};

// One entry at a time; kept static so that typing allocates nothing.
extern EntryState entry;

// Taken just before a change, for the redraw that follows it.
struct EntryChange {
    uint16_t start;  // first position whose character may differ
    uint16_t cursor_before;
    uint16_t length_before;
};

inline EntryChange change_from(uint16_t start) {
    return {start, entry.cursor, entry.length};
}

// entry_redraw.cpp
void put_entry_character(uint8_t character);
void left_move();
void apply_full_line_rule();
void redraw(EntryChange change);
void move_entry_cursor(uint16_t position);  // home and end: a move with a redraw

// entry_editing.cpp
void place_group();
void add_to_group(uint8_t character);
// Every function but enter; insert_mode as the function table says.
void carry_out_function(EntryFunction function);

// line_entry.cpp
[[noreturn]] void break_entry();

}  // namespace vorline
