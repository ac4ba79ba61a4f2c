#include "console/prompted_input.h"

#include <cstring>

#include "console/entry_conversion.h"
#include "console/io_state.h"
#include "console/line_entry.h"
#include "console/screen_output.h"
#include "errors/messages.h"

namespace vorline {

namespace {

// Reused by every input: each slot is written before it is read, and
// clearing a kilobyte per entry showed in the batch time.
HeldValues held_values;

void store_held_values(const ItemList& items, const HeldValues& held,
                       const ItemDestination* destinations) {
    int count = items.item_count;
    for (int i = 0; i < count && i < ItemList::max_items; ++i) {
        if (items.kinds[i] == ItemKind::integer) {
            if (destinations[i].integer != nullptr) *destinations[i].integer = held.integers[i];
        } else if (destinations[i].text != nullptr) {
            // Only the bytes in use: a whole TextValue is 258 bytes.
            TextValue& to = *destinations[i].text;
            to.length = held.texts[i].length;
            std::memcpy(to.bytes, held.texts[i].bytes, to.length);
        }
    }
}

void end_entered_line() {
    new_line();
    // The typing was echoed on the screen only: end the line there as well.
    if (io.output_redirected && !io.input_redirected) screen_new_line();
}

}  // namespace

void input_items(PlainText prompt, const ItemList& items, const ItemDestination* destinations) {
    for (;;) {
        put_plain_text(prompt);
        if ((items.flags & omit_query) == 0) {
            put_char('?');
            put_char(' ');
        }
        std::string_view line = read_entry_line();
        if ((items.flags & no_line_end) == 0) end_entered_line();

        LineCheck check = check_entry_line(line, items, held_values);
        if (check.verdict == LineVerdict::accepted) {
            store_held_values(items, held_values, destinations);
            return;
        }
        if (check.verdict == LineVerdict::conversion_error) {
            new_line();
            put_text(lookup_message(check.error));
        }
        new_line();
        put_text(lookup_message(redo_from_start_message));
        new_line();
    }
}

}  // namespace vorline
