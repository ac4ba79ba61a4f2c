// The questions put to a terminal, and its answers picked out of what it
// sends by their shape, however the reads cut them and whenever they come:
// the rest is typing, kept in order for the key decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorline {

// The primary device attributes, which every terminal answers, after all
// it was sent before: that answer ends a wait.
inline constexpr std::string_view attributes_question = "\x1b[c";

// DECRQSS for the cursor style (DECSCUSR), then the device attributes.
inline constexpr std::string_view cursor_style_question =
    "\x1bP$q q\x1b\\"
    "\x1b[c";

// The most bytes held as the start of an answer before they can be told
// from typing (ESC P 1); past them an answer's shape is certain, for no key
// sends it.
inline constexpr size_t answer_hold_limit = 3;

// The shapes taken out, in 7-bit (ESC [, ESC P, ESC \) or 8-bit (9Bh, 90h,
// 9Ch) form and of any length:
// - CSI ? parameters [intermediates] final: the device attributes (final c)
//   and every other report that starts so; no key does.
// - DCS 0 or 1 $ r text ST: the status string that reports the cursor style.
// A start that could still be typing (ESC, ESC [, ESC P, ESC P 1, a lone
// 9Bh) is held across reads only while an answer is owed; else it goes on
// as typing at the end of the read, for the key decoder's escape wait.
struct TerminalAnswers {
    int attributes_owed = 0;   // device attributes asked for and not yet answered
    bool style_owed = false;   // the cursor style asked for, not yet answered
    int cursor_style = -1;     // the DECSCUSR style reported; -1: none
    int attributes_taken = 0;  // device attributes answers taken out, owed or not

    // The answer under way.
    uint8_t state = 0;
    uint8_t held[answer_hold_limit] = {};
    uint8_t held_count = 0;
    uint8_t continuations = 0;  // UTF-8 continuation bytes due in typing: 9Bh there is a letter's
    bool plain_parameters = true;  // the report has digits and ';' only, no intermediate
    char status[16] = {};          // the start of a status string's text
    uint8_t status_count = 0;
};

// The questions have gone out: an answer is owed for each.
void answers_asked(TerminalAnswers& answers, bool cursor_style);

bool answers_owed(const TerminalAnswers& answers);

// Takes bytes[0, count) in. Appends the typing to typing, which has room for
// count + answer_hold_limit bytes, and returns how many it appended; the
// first held_before of them came in an earlier take (held as an answer's
// start, until these bytes showed them to be typing).
size_t answers_take(TerminalAnswers& answers, const uint8_t* bytes, size_t count, uint8_t* typing,
                    size_t& held_before);

// The answers owed are given up, and so is an answer under way (its bytes
// did not come in time): a start still held is typing after all, appended
// to typing (room for answer_hold_limit bytes); returns how many.
size_t answers_give_up(TerminalAnswers& answers, uint8_t* typing);

// Whether bytes are held as the start of an answer that may yet be typing:
// they wait for the next bytes or answers_give_up.
bool answers_holding(const TerminalAnswers& answers);

// Whether an answer has begun and not ended (held or not).
bool answers_under_way(const TerminalAnswers& answers);

// Whatever answer was under way is forgotten (its bytes were thrown away);
// what is owed stays owed.
void answers_forget_partial(TerminalAnswers& answers);

}  // namespace vorline
