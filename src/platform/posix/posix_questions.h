// The terminal's questions and answers, and every byte read from the
// keyboard's terminal. Its answers are taken out here by their shape,
// whenever they come; the rest is typing, kept with the time it came for the
// keyboard. Drawing asks, the keyboard reads; drawing never calls the
// keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace vorline {

// Whether the keyboard's terminal in raw mode may be asked a question: it
// answered each one so far.
bool questions_may_ask();
// Puts the start's questions to the terminal on fd and waits a moment for
// the answers; what else comes meanwhile is kept as typing. The cursor
// style reported, -1 when none.
int questions_ask_cursor_style(int fd);
// attributes_question went out to the keyboard's terminal (behind an
// erase): its answer is owed.
void questions_attributes_sent();
// Waits a moment for the answer owed, which comes once the terminal has
// shown all that came before it. Typing meanwhile is kept; a signal ends
// the wait.
void questions_wait_for_answer();
// Before the terminal is given back (an end, a stop) or its input thrown
// away: an answer still owed is taken in, within the time it may take to
// come, so that none of it reaches the shell or the next entry.
void questions_settle();

enum class Readiness { input, timeout, woken, gone };
// Waits for the keyboard's terminal or a signal, timeout_ms (-1: no limit);
// a held start of an answer whose time is up goes on as typing meanwhile.
Readiness questions_wait_input(int timeout_ms);
// Whether the keyboard's terminal has bytes now (gone: hung up).
Readiness questions_poll_input();
// Reads what the keyboard's terminal has, as far as there is room; false
// when it has gone away.
bool questions_read_input();
// The typing read so far, oldest first, in runs that came at one time.
bool questions_typed_front(const uint8_t*& bytes, size_t& count, timespec& arrival);
void questions_typed_take(size_t count);
// Throws the typing away, and whatever answer was under way.
void questions_typed_clear();

}  // namespace vorline
