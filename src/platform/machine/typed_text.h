// Text typed without key presses (a paste, dictation, an input method's or a
// device keyboard's characters) as the keys it gives, one rule for every
// host that gets such text.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/machine/pc_key.h"

namespace vorline {

// text is the host's own, kept while keys are left.
struct TypedText {
    std::u32string_view text;
    size_t at = 0;  // the next character that gives a key
    int run = 0;    // keys since the last line end or Tab
};

// Readies text for typed_text_next; false when it gives no key at all.
bool typed_text_start(TypedText& text);

// Whether keys are left.
inline bool typed_text_waiting(const TypedText& text) {
    return text.at < text.text.size();
}

// The next key, while typed_text_waiting. CR LF, CR and LF are each one
// Enter, Tab is Tab, other control codes give nothing, and every other
// character is key_for's key. Of a line longer than entry_capacity, whose
// whole groups past the 16th are refused (the line staying as it was), only
// the last part group follows the first 17 groups: the entry ends as with
// every key, with fewer bells.
PcKey typed_text_next(TypedText& text, PcKey (*key_for)(char32_t));

}  // namespace vorline
