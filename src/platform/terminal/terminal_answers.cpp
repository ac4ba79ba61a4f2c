#include "platform/terminal/terminal_answers.h"

#include <cstring>

namespace vorline {
namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t csi8 = 0x9B;
constexpr uint8_t dcs8 = 0x90;
constexpr uint8_t st8 = 0x9C;

enum State : uint8_t {
    ground,
    // Held: may still be typing.
    escape,     // ESC
    csi_start,  // ESC [ or 9Bh
    dcs_start,  // ESC P or 90h
    dcs_digit,  // ESC P 0 or 1
    // An answer for certain.
    report,         // CSI ?, its parameters and intermediates so far
    dcs_dollar,     // DCS 0 or 1 $
    status_text,    // DCS 0 or 1 $ r and its text so far
    status_escape,  // an ESC in the status string, held: ST or a new start
};

bool may_be_typing(uint8_t state) {
    return state >= escape && state <= dcs_digit;
}

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// One take: where the typing goes, and how much of what is held came before it.
struct Take {
    TerminalAnswers& a;
    uint8_t* typing;
    size_t typed = 0;
    size_t held_before = 0;  // of a.held, from an earlier take
    size_t released_before = 0;

    void put(uint8_t byte) { typing[typed++] = byte; }
    void hold(uint8_t byte, uint8_t next) {
        a.held[a.held_count++] = byte;
        a.state = next;
    }
    // What was held is typing after all; the byte that showed it goes again.
    void release() {
        // Nothing is typed while bytes are held: those from before come first.
        released_before += held_before;
        held_before = 0;
        std::memcpy(typing + typed, a.held, a.held_count);
        typed += a.held_count;
        a.held_count = 0;
        a.state = ground;
    }
    // What was held is an answer's: thrown away.
    void drop(uint8_t next) {
        a.held_count = 0;
        held_before = 0;
        a.state = next;
    }
    void attributes_came() {
        ++a.attributes_taken;
        if (a.attributes_owed > 0) --a.attributes_owed;
        a.style_owed = false;  // its answer, if any, came before
        a.state = ground;
    }
    // DECRPSS text: "N SP q" for a style.
    void status_came() {
        const char* text = a.status;
        size_t count = a.status_count;
        int style = 0;
        size_t digits = 0;
        while (digits < count && is_digit(static_cast<uint8_t>(text[digits])) && style < 100) {
            style = style * 10 + (text[digits++] - '0');
        }
        if (digits > 0 && digits + 2 == count && text[digits] == ' ' && text[digits + 1] == 'q') {
            a.cursor_style = style;
        }
        a.style_owed = false;
        a.state = ground;
    }

    void ground_byte(uint8_t byte) {
        bool continuation = byte >= 0x80 && byte <= 0xBF;
        if (continuation && a.continuations > 0) {
            --a.continuations;
            put(byte);
            return;
        }
        a.continuations = 0;
        if (byte == esc) return hold(byte, escape);
        if (byte == csi8) return hold(byte, csi_start);
        if (byte == dcs8) return hold(byte, dcs_start);
        if (byte >= 0xC2 && byte <= 0xDF) a.continuations = 1;
        if (byte >= 0xE0 && byte <= 0xEF) a.continuations = 2;
        if (byte >= 0xF0 && byte <= 0xF4) a.continuations = 3;
        put(byte);
    }

    void byte(uint8_t byte) {
        switch (a.state) {
            case ground:
                return ground_byte(byte);
            case escape:
                if (byte == '[') return hold(byte, csi_start);
                if (byte == 'P') return hold(byte, dcs_start);
                break;
            case csi_start:
                if (byte == '?') {
                    a.plain_parameters = true;
                    return drop(report);
                }
                break;
            case dcs_start:
                if (byte == '0' || byte == '1') return hold(byte, dcs_digit);
                break;
            case dcs_digit:
                if (byte == '$') return drop(dcs_dollar);
                break;
            case report:
                if (byte >= 0x30 && byte <= 0x3F) {
                    if (!is_digit(byte) && byte != ';') a.plain_parameters = false;
                    return;
                }
                if (byte >= 0x20 && byte <= 0x2F) {
                    a.plain_parameters = false;
                    return;
                }
                if (byte >= 0x40 && byte <= 0x7E) {
                    if (byte == 'c' && a.plain_parameters) return attributes_came();
                    a.state = ground;  // another report: thrown away
                    return;
                }
                a.state = ground;  // broken off: the byte starts afresh
                return ground_byte(byte);
            case dcs_dollar:
                if (byte == 'r') {
                    a.status_count = 0;
                    a.state = status_text;
                    return;
                }
                a.state = ground;
                return ground_byte(byte);
            case status_text:
                if (byte >= 0x20 && byte <= 0x7E) {
                    // A longer text is no style: it keeps its place, unparsed.
                    if (a.status_count < sizeof a.status)
                        a.status[a.status_count] = static_cast<char>(byte);
                    if (a.status_count < 0xFF) ++a.status_count;
                    return;
                }
                if (byte == st8) return status_came();
                if (byte == esc) return hold(byte, status_escape);
                a.state = ground;
                return ground_byte(byte);
            case status_escape:
                if (byte == '\\') {
                    drop(status_text);
                    return status_came();
                }
                a.state = escape;  // the ESC held begins something new
                return this->byte(byte);
        }
        // What was held is typing; the byte goes again from the ground.
        release();
        ground_byte(byte);
    }
};

}  // namespace

void answers_asked(TerminalAnswers& answers, bool cursor_style) {
    ++answers.attributes_owed;
    if (cursor_style) answers.style_owed = true;
}

bool answers_owed(const TerminalAnswers& answers) {
    return answers.attributes_owed > 0 || answers.style_owed;
}

size_t answers_take(TerminalAnswers& answers, const uint8_t* bytes, size_t count, uint8_t* typing,
                    size_t& held_before) {
    Take take{answers, typing};
    take.held_before = answers.held_count;
    for (size_t i = 0; i < count; ++i) take.byte(bytes[i]);
    // With nothing owed a start is not held across reads: the key decoder
    // waits for the rest of a key, as for any other.
    if (!answers_owed(answers) && may_be_typing(answers.state)) take.release();
    held_before = take.released_before;
    return take.typed;
}

size_t answers_give_up(TerminalAnswers& answers, uint8_t* typing) {
    answers.attributes_owed = 0;
    answers.style_owed = false;
    size_t count = 0;
    if (may_be_typing(answers.state)) {
        count = answers.held_count;
        std::memcpy(typing, answers.held, count);
    }
    answers_forget_partial(answers);
    return count;
}

bool answers_holding(const TerminalAnswers& answers) {
    return may_be_typing(answers.state);
}

bool answers_under_way(const TerminalAnswers& answers) {
    return answers.state != ground;
}

void answers_forget_partial(TerminalAnswers& answers) {
    answers.state = ground;
    answers.held_count = 0;
    answers.continuations = 0;
    answers.status_count = 0;
}

}  // namespace vorline
