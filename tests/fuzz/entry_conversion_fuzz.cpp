// One entered line checked against three item lists: one integer, one text,
// and integer, text, integer, text.
//
// Properties:
// - the verdict is accepted, rejected, or a conversion error numbered 6 or 13;
//   only a conversion error carries a number; a text item never fails to
//   convert; error_catcher is empty afterwards;
// - an accepted text is a run of the line's own bytes;
// - the same line gives the same verdict and values twice;
// - an integer line of plain digits (optional sign) is its own value, or
//   Overflow beyond 16 bits; one with a point and at most 15 significant
//   digits is its value rounded, ties to even; &H, &O or & with a sign and
//   digits is the 16-bit pattern, or a 32-bit value in range; a text line
//   without comma or quote is itself, leading blanks and trailing spaces
//   removed;
// - blanks around an integer entry change nothing;
// - items are independent: when a comma-free line A and a line B each convert
//   alone, "A,B" converts to both for two integer items.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/entry_conversion.h"
#include "console/line_entry.h"
#include "errors/run_time_errors.h"
#include "fuzz_check.h"
#include "platform/machine/real_number.h"

using namespace vorline;

namespace {

constexpr ItemList one_integer{1, omit_query, {ItemKind::integer}};
constexpr ItemList one_text{1, omit_query, {ItemKind::text}};
constexpr ItemList two_integers{2, omit_query, {ItemKind::integer, ItemKind::integer}};
constexpr ItemList mixed{
    4, omit_query, {ItemKind::integer, ItemKind::text, ItemKind::integer, ItemKind::text}};

struct Outcome {
    LineCheck check;
    HeldValues held;
};

bool same_values(const Outcome& a, const Outcome& b, const ItemList& items) {
    for (int i = 0; i < items.item_count; ++i) {
        if (items.kinds[i] == ItemKind::integer) {
            if (a.held.integers[i] != b.held.integers[i]) return false;
        } else if (a.held.texts[i].view() != b.held.texts[i].view()) {
            return false;
        }
    }
    return true;
}

Outcome check(std::string_view line, const ItemList& items) {
    Outcome outcome{};
    outcome.check = check_entry_line(line, items, outcome.held);
    FUZZ_CHECK(!error_catcher);
    switch (outcome.check.verdict) {
        case LineVerdict::accepted:
        case LineVerdict::rejected:
            FUZZ_CHECK(outcome.check.error == 0);
            break;
        case LineVerdict::conversion_error:
            FUZZ_CHECK(outcome.check.error == 6 || outcome.check.error == 13);
            break;
        default:
            FUZZ_CHECK(false);
    }
    if (outcome.check.verdict == LineVerdict::accepted) {
        for (int i = 0; i < items.item_count; ++i) {
            if (items.kinds[i] != ItemKind::text) continue;
            std::string_view text = outcome.held.texts[i].view();
            FUZZ_CHECK(text.size() <= line.size());
            FUZZ_CHECK(text.empty() || line.find(text) != std::string_view::npos);
        }
    }
    Outcome again{};
    again.check = check_entry_line(line, items, again.held);
    FUZZ_CHECK(again.check.verdict == outcome.check.verdict);
    FUZZ_CHECK(again.check.error == outcome.check.error);
    if (outcome.check.verdict == LineVerdict::accepted) {
        FUZZ_CHECK(same_values(outcome, again, items));
    }
    return outcome;
}

bool accepted(const Outcome& outcome) {
    return outcome.check.verdict == LineVerdict::accepted;
}

void check_plain_integer(std::string_view line, const Outcome& outcome) {
    size_t start = !line.empty() && (line[0] == '-' || line[0] == '+') ? 1 : 0;
    if (line.size() == start) return;
    long value = 0;  // saturated far beyond 16 bits
    for (size_t i = start; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9') return;
        value = std::min(value * 10 + (line[i] - '0'), 1000000L);
    }
    if (line[0] == '-') value = -value;
    if (value >= -32768 && value <= 32767) {
        FUZZ_CHECK(accepted(outcome));
        FUZZ_CHECK(outcome.held.integers[0] == value);
    } else {
        FUZZ_CHECK(outcome.check.verdict == LineVerdict::conversion_error);
        FUZZ_CHECK(outcome.check.error == 6);
    }
}

void expect_value(const Outcome& outcome, std::optional<long> value) {
    if (value) {
        FUZZ_CHECK(accepted(outcome));
        FUZZ_CHECK(outcome.held.integers[0] == *value);
    } else {
        FUZZ_CHECK(outcome.check.verdict == LineVerdict::conversion_error);
        FUZZ_CHECK(outcome.check.error == 6);
    }
}

std::optional<long> in_range(long value) {
    if (value < -32768 || value > 32767) return std::nullopt;
    return value;
}

// Sign, digits and one point, at most 15 significant digits: a double holds
// it closely enough that rounding it exactly, ties to even, is the rule.
void check_plain_real(std::string_view line, const Outcome& outcome) {
    size_t start = !line.empty() && (line[0] == '-' || line[0] == '+') ? 1 : 0;
    size_t point = line.find('.', start);
    if (point == std::string_view::npos || line.find('.', point + 1) != std::string_view::npos) {
        return;
    }
    uint64_t digits = 0;
    int significant = 0;
    int after_point = 0;
    for (size_t i = start; i < line.size(); ++i) {
        if (i == point) continue;
        if (line[i] < '0' || line[i] > '9') return;
        if (digits == 0 && line[i] == '0' && i > point) {
            ++after_point;  // a leading zero behind the point
            continue;
        }
        if (digits != 0 || line[i] != '0') ++significant;
        if (significant > 15) return;
        digits = digits * 10 + static_cast<uint64_t>(line[i] - '0');
        if (i > point) ++after_point;
    }
    long rounded = 0;
    if (after_point <= 17) {
        uint64_t scale = 1;
        for (int i = 0; i < after_point; ++i) scale *= 10;
        uint64_t whole = digits / scale;
        uint64_t twice_rest = digits % scale * 2;
        if (twice_rest > scale || (twice_rest == scale && whole % 2 == 1)) ++whole;
        if (whole > 40000) whole = 40000;
        rounded = static_cast<long>(whole);
    }
    expect_value(outcome, in_range(line[0] == '-' ? -rounded : rounded));
}

// An ampersand, H or O or nothing, a sign, digits of the base, nothing else.
void check_plain_radix(std::string_view line, const Outcome& outcome) {
    if (line.empty() || line[0] != '&') return;
    size_t at = 1;
    int base = 8;
    if (at < line.size() && (line[at] == 'H' || line[at] == 'h')) {
        base = 16, ++at;
    } else if (at < line.size() && (line[at] == 'O' || line[at] == 'o')) {
        ++at;
    }
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    uint64_t digits = 0;
    bool too_big = false;
    for (; at < line.size(); ++at) {
        char c = line[at];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : 99;
        if (d >= base) return;
        digits = digits * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        too_big = too_big || digits > 0xFFFFFFFFULL;
        digits &= 0xFFFFFFFFULL;
    }
    if (too_big) return expect_value(outcome, std::nullopt);
    uint32_t pattern = static_cast<uint32_t>(digits);
    if (negative) pattern = 0U - pattern;
    if ((pattern >> 16) == 0) {
        return expect_value(outcome, static_cast<int16_t>(static_cast<uint16_t>(pattern)));
    }
    expect_value(outcome, in_range(static_cast<int32_t>(pattern)));
}

void check_plain_text(std::string_view line, const Outcome& outcome) {
    if (line.find_first_of(",\"") != std::string_view::npos) return;
    size_t first = line.find_first_not_of(" \t\n");
    std::string_view expected;
    if (first != std::string_view::npos) {
        expected = line.substr(first);
        expected = expected.substr(0, expected.find_last_not_of(' ') + 1);
    }
    FUZZ_CHECK(accepted(outcome));
    FUZZ_CHECK(outcome.held.texts[0].view() == expected);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_real_fault_handler(raise_real_fault);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Line entry hands over at most this much.
    if (size > entry_capacity) size = entry_capacity;
    std::string_view line(reinterpret_cast<const char*>(data), size);

    Outcome integer = check(line, one_integer);
    check_plain_integer(line, integer);
    check_plain_real(line, integer);
    check_plain_radix(line, integer);

    Outcome text = check(line, one_text);
    FUZZ_CHECK(text.check.verdict != LineVerdict::conversion_error);
    check_plain_text(line, text);

    check(line, mixed);

    if (line.size() + 2 <= entry_capacity) {
        Outcome padded = check(" " + std::string(line) + " ", one_integer);
        FUZZ_CHECK(padded.check.verdict == integer.check.verdict);
        FUZZ_CHECK(padded.check.error == integer.check.error);
        if (accepted(integer)) FUZZ_CHECK(padded.held.integers[0] == integer.held.integers[0]);
    }

    // A and B: the line cut at its middle, commas kept out of A.
    std::string_view a = line.substr(0, line.size() / 2);
    std::string_view b = line.substr(line.size() / 2);
    if (a.find(',') == std::string_view::npos) {
        Outcome first = check(a, one_integer);
        Outcome second = check(b, one_integer);
        Outcome both = check(std::string(a) + "," + std::string(b), two_integers);
        if (first.check.verdict == LineVerdict::conversion_error) {
            FUZZ_CHECK(both.check.verdict == LineVerdict::conversion_error);
            FUZZ_CHECK(both.check.error == first.check.error);
        } else if (accepted(first) && accepted(second)) {
            FUZZ_CHECK(accepted(both));
            FUZZ_CHECK(both.held.integers[0] == first.held.integers[0]);
            FUZZ_CHECK(both.held.integers[1] == second.held.integers[0]);
        }
    }
    return 0;
}
