// The terminal key decoder fed one byte stream twice: whole (as much as it
// takes at a time) and in pieces whose sizes the input chooses, with or
// without escape waits running out between pieces.
//
// Input: byte 0 chooses the erase character (bit 7) and the number of piece
// sizes that follow (bits 0-3); each size byte gives a piece of 1 to 80 bytes
// (bits 0-6) and whether the escape wait runs out after it (bit 7). The rest
// is the stream.
//
// Properties:
// - every byte is taken: pushing makes progress whenever keys are taken out;
// - count never exceeds the buffer, and a timed-out call never asks for more;
// - after the final time-out nothing stays buffered or skipped;
// - no more keys than bytes, and never Ctrl-Break (0, 0);
// - without time-outs between pieces, the keys equal those of the whole
//   stream: however a sequence is split, no other key comes of it; asking
//   whether a key is waiting (the whole stream asks before every key)
//   changes no key;
// - line entry fed the same pieces from a terminal: whenever the keyboard
//   waits (the decoder idle, or waiting for the rest of a sequence, and no
//   key waiting), every typed character is on the screen, none held back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/io_state.h"
#include "console/line_entry.h"
#include "console/screen_output.h"
#include "frame/program.h"
#include "fuzz_check.h"
#include "platform/machine/text_screen.h"
#include "platform/terminal/key_decoder.h"
#include "platform/testing/testing_host.h"
#include "platform/testing/testing_terminal_keys.h"
#include "program_state.h"

using namespace vorline;

namespace {

struct Piece {
    size_t size;
    bool time_out_after;
};

void take_keys(KeyDecoder& decoder, bool timed_out, std::vector<PcKey>& keys,
               bool ask_first = false) {
    for (;;) {
        if (ask_first && !timed_out) {
            bool waiting = key_decoder_has_key(decoder);
            FUZZ_CHECK(waiting == decoder.key_ready);
            if (!waiting) {
                // Nothing counts as waiting for bytes that came to nothing.
                PcKey none;
                FUZZ_CHECK(key_decoder_next(decoder, false, none) != KeyDecodeResult::key);
                return;
            }
        }
        PcKey key;
        KeyDecodeResult result = key_decoder_next(decoder, timed_out, key);
        FUZZ_CHECK(decoder.count <= sizeof decoder.bytes);
        if (result != KeyDecodeResult::key) {
            FUZZ_CHECK(!(timed_out && result == KeyDecodeResult::need_more));
            return;
        }
        FUZZ_CHECK(!(key == PcKey{0x00, 0x00}));
        keys.push_back(key);
    }
}

// Pushes all of bytes, taking keys out whenever the buffer is full.
void push_all(KeyDecoder& decoder, const uint8_t* bytes, size_t count, std::vector<PcKey>& keys) {
    while (count > 0) {
        size_t taken = key_decoder_push(decoder, bytes, count);
        FUZZ_CHECK(taken <= count);
        FUZZ_CHECK(decoder.count <= sizeof decoder.bytes);
        bytes += taken;
        count -= taken;
        if (count == 0) break;
        size_t before = decoder.count;
        take_keys(decoder, false, keys);
        // A full buffer that yields nothing would wait for ever.
        FUZZ_CHECK(decoder.count < before || taken > 0);
    }
}

std::vector<PcKey> decode(uint8_t erase, const uint8_t* bytes, size_t count,
                          const std::vector<Piece>& pieces, bool& timed_out_between) {
    const bool ask = pieces.empty();
    KeyDecoder decoder;
    key_decoder_reset(decoder, erase);
    std::vector<PcKey> keys;
    timed_out_between = false;
    size_t at = 0;
    for (size_t i = 0; at < count; ++i) {
        size_t size = count - at;
        bool time_out = false;
        if (!pieces.empty()) {
            size = std::min(size, pieces[i % pieces.size()].size);
            time_out = pieces[i % pieces.size()].time_out_after;
        }
        push_all(decoder, bytes + at, size, keys);
        at += size;
        take_keys(decoder, false, keys, ask);
        if (time_out && at < count) {
            take_keys(decoder, true, keys);
            FUZZ_CHECK(decoder.count == 0);
            timed_out_between = true;
        }
    }
    take_keys(decoder, false, keys);
    take_keys(decoder, true, keys);
    FUZZ_CHECK(decoder.count == 0);
    FUZZ_CHECK(decoder.skipping == KeySkip::none);
    FUZZ_CHECK(keys.size() <= count);
    return keys;
}

// Line entry behind a prompt, the stream coming in the pieces.
struct EntryRun {
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    size_t at = 0;
    std::vector<Piece> pieces;
    size_t piece = 0;
    bool time_out_due = false;
    int start_position = 0;  // where the entry began, counted along the rows
    bool checkable = false;  // no scroll can have moved it
};
EntryRun run;

int console_position() {
    return (io.cursor_row - 1) * io.line_width + io.cursor_column - 1;
}

void check_everything_placed() {
    if (!io.entry_display_mode) return;  // a key outside an entry
    FUZZ_CHECK(entry.group_count == 0);
    if (!run.checkable) return;
    const int width = io.line_width;
    for (int i = 0; i < entry.length; ++i) {
        int p = run.start_position + i;
        FUZZ_CHECK(text_screen.cells[p / width][p % width].character == entry.line[i]);
    }
    FUZZ_CHECK(console_position() == run.start_position + entry.cursor);
}

// The keyboard waits: the next piece arrives, or the escape wait runs out.
bool on_idle() {
    check_everything_placed();
    if (run.time_out_due) {
        run.time_out_due = false;
        testing_terminal_keys_time_out();
        return true;
    }
    if (run.at >= run.count) return false;
    size_t size = run.count - run.at;
    if (!run.pieces.empty()) {
        const Piece& piece = run.pieces[run.piece++ % run.pieces.size()];
        size = std::min(size, piece.size);
        run.time_out_due = piece.time_out_after;
    }
    testing_terminal_keys_push(
        std::string_view(reinterpret_cast<const char*>(run.bytes + run.at), size));
    run.at += size;
    return true;
}

void enter_lines(const uint8_t* bytes, size_t count, const std::vector<Piece>& pieces) {
    reset_program_state();
    install_report_handlers();
    console_start();
    run = EntryRun{bytes, count, 0, pieces};
    testing_terminal_keys_start();
    testing_host_set_idle_handler(on_idle);
    clear_screen(ClearSelector::text_window_and_key_row);
    try {
        for (int i = 0; i < 16; ++i) {
            put_text("? ");
            run.start_position = console_position();
            run.checkable = io.window_top == 1 && run.start_position + entry_capacity + 1 <
                                                      io.window_bottom * io.line_width;
            read_entry_line();
            new_line();
        }
    } catch (const TestKeysExhausted&) {
        FUZZ_CHECK(run.at == run.count);
    } catch (const TestProgramEnded& ended) {
        FUZZ_CHECK(ended.exit_code == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t erase = (data[0] & 0x80) != 0 ? 0x08 : 0x7F;
    size_t piece_count = data[0] & 0x0F;
    if (piece_count > size - 1) piece_count = size - 1;
    std::vector<Piece> pieces;
    for (size_t i = 0; i < piece_count; ++i) {
        pieces.push_back(
            {static_cast<size_t>(data[1 + i] & 0x7F) % 80 + 1, (data[1 + i] & 0x80) != 0});
    }
    const uint8_t* stream = data + 1 + piece_count;
    size_t count = size - 1 - piece_count;

    bool whole_timed_out = false;
    std::vector<PcKey> whole = decode(erase, stream, count, {}, whole_timed_out);
    bool split_timed_out = false;
    std::vector<PcKey> split = decode(erase, stream, count, pieces, split_timed_out);
    if (!split_timed_out) FUZZ_CHECK(split == whole);
    enter_lines(stream, count, pieces);
    return 0;
}
