#include "platform/machine/typed_text.h"

#include "platform/machine/entry_limits.h"
#include "platform/machine/pc_keyboard.h"

namespace vorline {

namespace {

// 16 groups hold the entry's 255 characters; from the 17th on each whole
// group is refused.
constexpr int deciding_keys = 17 * typeahead_capacity;

bool ends_run(char32_t c) {
    return c == '\t' || c == '\r' || c == '\n';
}

bool gives_key(char32_t c) {
    return c >= 0x20 || ends_run(c);
}

// Past the whole groups of a long line that would be refused, to the last
// part group of the line (a Tab or a line end ends it).
void skip_refused_groups(TypedText& t) {
    size_t end = t.at;
    size_t count = 0;
    for (; end < t.text.size() && !ends_run(t.text[end]); ++end) {
        if (t.text[end] >= 0x20) ++count;
    }
    size_t keep = count % typeahead_capacity;
    size_t at = end;
    while (keep > 0) {
        --at;
        if (t.text[at] >= 0x20) --keep;
    }
    t.at = at;
}

void skip_to_key(TypedText& t) {
    if (t.run == deciding_keys) {
        skip_refused_groups(t);
        ++t.run;
    }
    while (t.at < t.text.size() && !gives_key(t.text[t.at])) ++t.at;
}

}  // namespace

bool typed_text_start(TypedText& t) {
    t.at = 0;
    t.run = 0;
    skip_to_key(t);
    return typed_text_waiting(t);
}

PcKey typed_text_next(TypedText& t, PcKey (*key_for)(char32_t)) {
    char32_t c = t.text[t.at++];
    PcKey key;
    if (c == '\r' || c == '\n') {
        if (c == '\r' && t.at < t.text.size() && t.text[t.at] == '\n') ++t.at;
        t.run = 0;
        key = special_key(SpecialKey::enter, {});
    } else if (c == '\t') {
        t.run = 0;  // a Tab places the group before it
        key = special_key(SpecialKey::tab, {});
    } else {
        ++t.run;
        key = key_for(c);
    }
    skip_to_key(t);
    return key;
}

}  // namespace vorline
