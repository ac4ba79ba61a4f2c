// Bytes and time per update for the usual changes of the screen.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/machine/text_screen.h"
#include "platform/terminal/terminal_renderer.h"

using namespace vorline;

namespace {

// Only the character of each cell is replaced and its attribute stays; nothing clips the text, so
// column plus its length must fit the row.
void put(int row, int column, const char* text) {
    for (; *text != '\0'; ++text) text_screen.cells[row][column++].character = *text;
}

template <typename Change>
void measure(const char* name, int rounds, Change change) {
    TerminalRenderer renderer;
    renderer_start(renderer, {}, 24, 80);
    screen_reset(25, 80);
    for (int r = 0; r < 24; ++r) put(r, 0, "Also Earthen stength will give you  12 strength");
    std::string out;
    // This first update comes before the clock starts, so its bytes and time stay out of the
    // averages.
    render_update(renderer, text_screen, out);
    size_t bytes = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        change(i);
        out.clear();
        render_update(renderer, text_screen, out);
        bytes += out.size();
    }
    // The time covers change itself as well as render_update, while the bytes are those of
    // render_update alone.
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("%-34s %8.1f bytes %8.2f us per update\n", name, double(bytes) / rounds,
                took.count() / rounds);
}

}  // namespace

int main() {
    // Each pass over the row types other letters, as a new entry would.
    measure("one typed character", 100000, [](int i) {
        // The column runs from 16 to 75, and the letter moves on after 60 updates: i = 61 puts 'b'
        // in column 17.
        int column = 16 + i % 60;
        text_screen.cells[23][column].character = static_cast<uint8_t>('a' + (i / 60) % 26);
        screen_set_cursor(23, column + 1);
        screen_set_cursor_shape(CursorShape::underline);
    });
    measure("nothing changed", 100000, [](int) {});
    measure("window scroll and a new row", 20000, [](int i) {
        screen_scroll_up(0, 0, 23, 79, 0x07);
        put(23, 0, i % 2 ? "Input your wis: " : "Redo from start");
    });
    measure("whole screen changed", 5000, [](int i) {
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c) {
                // From one round to the next each letter moves on by one and the attribute flips,
                // so no cell keeps its value.
                text_screen.cells[r][c] = {static_cast<uint8_t>('A' + (r + c + i) % 26),
                                           static_cast<uint8_t>(i % 2 ? 0x07 : 0x1E)};
            }
        }
    });
}
