// Drawing on the screen's terminal, for the signals and the start.
#pragma once

namespace vorline {

// After a stop: the terminal shows what the shell left, so draw it all.
void draw_take_again();
// At start, with the keyboard in raw mode: the terminal's cursor style, to
// give back at the end.
void draw_ask_cursor_style();
// The last update did not reach the terminal whole: a wait should end soon
// to draw it again.
bool draw_failed();
// Before the give-back of an end by a signal: the shell's message about it
// goes on a line of its own.
void draw_end_on_fresh_line();

}  // namespace vorline
