// Line entry on the in-memory host with any keys, or any redirected input,
// behind a prompt, entry after entry until the keys run out or the program
// ends.
//
// Input: byte 0 chooses input redirected (bit 0), output redirected (bit 1),
// the enhanced keyboard (bit 2), the screen rows (bits 3-4: 25, 43, 50, 30)
// and columns (bits 5-6: 80, 40, 64, 80); byte 1 the prompt length. The rest
// is the redirected input, or keys as (character code, scan code) pairs.
//
// Properties, at every Enter, every wait for a key that is not there, and at
// the end of the program:
// - the line holds at most 255 characters, none that line entry never
//   stores, and the entry's cursor and group stay within the line;
// - the console cursor lies within 1..screen_rows, 1..line_width + 1, and the
//   hardware cursor on the screen;
// - after Enter, a break or the end of input both entry flags are off; a
//   break or the end of input ends the program with exit code 0;
// - the screen shows the line right behind where the entry began, blanks
//   behind it on the first entry, the console cursor at the entry's cursor
//   while waiting (with the hardware cursor there, shaped by insert mode),
//   and the key row blank or labelled as key_display says;
// - the stream gets nothing unless output is redirected, and then, for each
//   entry, only bells, the end of the line from the cursor on, and the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/io_state.h"
#include "console/line_entry.h"
#include "console/screen_output.h"
#include "errors/run_time_errors.h"
#include "frame/program.h"
#include "fuzz_check.h"
#include "platform/machine/text_screen.h"
#include "platform/testing/testing_host.h"
#include "program_state.h"

using namespace vorline;

namespace {

constexpr int max_entries = 8;

bool visible_echo() {
    return !(io.input_redirected && io.output_redirected);
}

bool never_stored(uint8_t byte) {
    switch (byte) {
        case 0x00:
        case 0x02:
        case 0x03:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x12:
        case 0x14:
        case 0x15:
        case 0x1B:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
            return true;
        case 0xFD:
            return !io.input_redirected;
        default:
            return false;
    }
}

int width() {
    return io.line_width;
}

// The console cursor as a position counted along the rows.
int console_position() {
    return (io.cursor_row - 1) * width() + io.cursor_column - 1;
}

uint8_t cell_at(int position) {
    return text_screen.cells[position / width()][position % width()].character;
}

void check_cursors() {
    FUZZ_CHECK(io.cursor_row >= 1 && io.cursor_row <= io.screen_rows);
    FUZZ_CHECK(io.cursor_column >= 1 && io.cursor_column <= io.line_width + 1);
    FUZZ_CHECK(text_screen.cursor_row >= 0 && text_screen.cursor_row < text_screen.rows);
    FUZZ_CHECK(text_screen.cursor_column >= 0 && text_screen.cursor_column < text_screen.columns);
}

void check_entry_state() {
    FUZZ_CHECK(entry.length <= entry_capacity);
    FUZZ_CHECK(entry.cursor <= entry.length);
    FUZZ_CHECK(entry.group_count <= typeahead_capacity);
}

void check_line(std::string_view line) {
    FUZZ_CHECK(line.size() <= static_cast<size_t>(entry_capacity));
    for (char c : line) FUZZ_CHECK(!never_stored(static_cast<uint8_t>(c)));
}

void check_key_row() {
    std::string row = testing_host_row(io.screen_rows);
    std::string labels(row.size(), ' ');
    if (io.key_display && visible_echo()) {
        for (int number = 1; number <= 10 && number * 8 <= io.screen_columns; ++number) {
            std::string label = std::to_string(number);
            labels.replace((number - 1) * 8, label.size(), label);
        }
    }
    FUZZ_CHECK(row == labels);
}

// Where the entry began and whether its rows can be checked.
struct EntryStart {
    int position;
    bool first;
    bool checkable;  // shown, and no scroll can move it
    size_t stream_size;
};

EntryStart note_start(bool first) {
    EntryStart start{console_position(), first, false, testing_host_stream().size()};
    int window_cells = (io.window_bottom - io.window_top + 1) * width();
    start.checkable =
        visible_echo() && io.window_top == 1 && start.position + entry_capacity + 1 < window_cells;
    return start;
}

void check_screen(const EntryStart& start, std::string_view line) {
    if (!start.checkable) return;
    for (size_t i = 0; i < line.size(); ++i) {
        FUZZ_CHECK(cell_at(start.position + static_cast<int>(i)) == static_cast<uint8_t>(line[i]));
    }
    if (start.first) {
        int window_cells = io.window_bottom * width();
        for (int p = start.position + static_cast<int>(line.size()); p < window_cells; ++p) {
            FUZZ_CHECK(cell_at(p) == ' ');
        }
    }
}

void check_waiting(const EntryStart& start) {
    check_entry_state();
    std::string_view line(reinterpret_cast<const char*>(entry.line), entry.length);
    check_line(line);
    check_screen(start, line);
    if (start.checkable) FUZZ_CHECK(console_position() == start.position + entry.cursor);
    if (visible_echo()) {
        int column = std::min<int>(io.cursor_column, io.line_width);
        FUZZ_CHECK(text_screen.cursor_row == io.cursor_row - 1);
        FUZZ_CHECK(text_screen.cursor_column == column - 1);
        FUZZ_CHECK(text_screen.cursor_shape ==
                   (entry.insert_mode ? CursorShape::block : CursorShape::underline));
    }
}

// Bells, the line from some position on, then the whole line.
void check_stream(const EntryStart& start, std::string_view line) {
    std::string_view added = testing_host_stream();
    added.remove_prefix(start.stream_size);
    if (!io.output_redirected) {
        FUZZ_CHECK(added.empty());
        return;
    }
    while (!added.empty() && added.front() == '\a') added.remove_prefix(1);
    FUZZ_CHECK(added.size() >= line.size());
    FUZZ_CHECK(added.substr(added.size() - line.size()) == line);
    std::string_view tail = added.substr(0, added.size() - line.size());
    FUZZ_CHECK(tail.size() <= line.size());
    FUZZ_CHECK(line.substr(line.size() - tail.size()) == tail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const int rows[] = {25, 43, 50, 30};
    static const int columns[] = {80, 40, 64, 80};
    TestHostOptions options;
    options.input_redirected = (data[0] & 0x01) != 0;
    options.output_redirected = (data[0] & 0x02) != 0;
    options.rows = rows[(data[0] >> 3) & 3];
    options.columns = columns[(data[0] >> 5) & 3];
    std::string prompt(data[1], 'P');

    reset_program_state(options);
    install_report_handlers();
    set_enhanced_keyboard((data[0] & 0x04) != 0);
    console_start();
    io.input_redirected = options.input_redirected;
    io.output_redirected = options.output_redirected;

    if (options.input_redirected) {
        testing_host_set_stdin(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    } else {
        for (size_t i = 2; i + 1 < size; i += 2) testing_host_push_key({data[i], data[i + 1]});
        // For the pause after a break.
        testing_host_push_key_after_pause({'k', 0x25});
    }

    clear_screen(ClearSelector::text_window_and_key_row);
    EntryStart start{0, true, false, 0};
    try {
        for (int i = 0; i < max_entries; ++i) {
            put_text(prompt);
            start = note_start(i == 0);
            std::string_view line = read_entry_line();
            FUZZ_CHECK(!io.entry_display_mode && !io.entry_typing_echo);
            check_entry_state();
            check_line(line);
            check_cursors();
            check_screen(start, line);
            check_stream(start, line);
            check_key_row();
            new_line();
        }
    } catch (const TestKeysExhausted&) {
        FUZZ_CHECK(!io.input_redirected);
        FUZZ_CHECK(frame.exit_reason == 0);
        check_cursors();
        check_waiting(start);
        check_key_row();
    } catch (const TestProgramEnded& ended) {
        FUZZ_CHECK(ended.exit_code == 0);
        FUZZ_CHECK(frame.exit_reason == 0x800D || frame.exit_reason == 62);
        FUZZ_CHECK(!io.entry_display_mode && !io.entry_typing_echo);
        check_entry_state();
        check_cursors();
    }
    return 0;
}
