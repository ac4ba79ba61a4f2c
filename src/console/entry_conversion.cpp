/*
 * Turns an entered line into the values of an item list, or into the reason it cannot.
 * check_entry_line walks the list with one shared position: a converter skips leading blanks,
 * reads its item and leaves position behind it, and a comma or the end of the line must follow. An
 * integer goes through the short form, the radix form or the decimal scan; scanned numbers that
 * are not plain 16-bit integers pass through real arithmetic. Converters report errors with
 * raise_error, so error_catcher must be set around them for check_entry_line to get them as a
 * verdict.
 */
#include "console/entry_conversion.h"

#include <cstdint>

#include "errors/run_time_errors.h"
#include "platform/machine/real_number.h"

namespace vorline {

namespace {

// Up to 18 significant digits are kept; a real beyond this many decimal
// places above the point is beyond the largest double.
constexpr int significant_digits = 18;
constexpr int32_t exponent_cap = 100000;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
// A carriage return is passed over inside a decimal number only. Behind a radix number or a quoted
// text it makes check_entry_line reject the line.
bool is_number_blank(char c) {
    return is_blank(c) || c == '\r';
}

// Reads past the end as a zero character, which is no digit, sign, suffix or comma, so the scans
// stop there without a bounds check of their own.
char at(std::string_view line, size_t position) {
    return position < line.size() ? line[position] : '\0';
}

void skip_blanks(std::string_view line, size_t& position) {
    while (position < line.size() && is_blank(line[position])) ++position;
}

// A digit too large for the base gives -1 and ends the number: &19 reads octal 1 and leaves the 9,
// for which the line is rejected.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

// A decimal number as scanned: its significant digits and where the point
// and exponent put them.
struct DecimalNumber {
    bool negative = false;
    bool has_digits = false;
    bool has_point = false;
    bool has_exponent = false;
    uint64_t mantissa = 0;  // first 18 significant digits
    // 1.50 is held as mantissa 150 and scale -2.
    int32_t scale = 0;      // value = mantissa * 10^scale
    int64_t exact = 0;      // the signed digits, saturated beyond 32 bits
};

int16_t real_rule(uint64_t mantissa, int32_t scale, bool negative) {
    // Zero leaves before the size test, so 0E999 is 0 and not an overflow.
    if (mantissa == 0) return 0;
    // 10^(digits + scale) bounds the value: beyond 10^309 it passes the largest double.
    int digits = 0;
    for (uint64_t m = mantissa; m != 0; m /= 10) ++digits;
    if (static_cast<int64_t>(digits) + scale > 309) raise_error(overflow_error);
    Real value = real_round_to_double(real_from_decimal(mantissa, scale));
    value.negative = negative;
    return real_store_int16(value);  // outside the range: an invalid operation, error 6
}

// Blanks are skipped before each digit, so "1 2 3" reads as 123. The scan stops at the first
// character that cannot continue the number, a second point included, and leaves it to the caller.
DecimalNumber scan_decimal(std::string_view line, size_t& position) {
    DecimalNumber number;
    auto skip = [&] {
        while (position < line.size() && is_number_blank(line[position])) ++position;
    };
    skip();
    if (at(line, position) == '+' || at(line, position) == '-') {
        number.negative = at(line, position) == '-';
        ++position;
    }
    int kept = 0;
    int64_t exact_magnitude = 0;
    for (;;) {
        skip();
        char c = at(line, position);
        if (c >= '0' && c <= '9') {
            number.has_digits = true;
            // Growth stops once the value passes 2^32. It then stays outside 32 bits, which is all
            // the range tests need, and cannot overflow 64 bits.
            if (exact_magnitude <= (int64_t{1} << 32)) {
                exact_magnitude = exact_magnitude * 10 + (c - '0');
            }
            // Leading zeros use up none of the 18 places. For 0.05 the zero behind the point makes
            // the scale -1, then the 5 gives mantissa 5 and scale -2. Digits past the eighteenth
            // behind the point are dropped.
            if (kept < significant_digits && (kept > 0 || c != '0')) {
                number.mantissa = number.mantissa * 10 + static_cast<uint64_t>(c - '0');
                ++kept;
                if (number.has_point) --number.scale;
            } else if (kept >= significant_digits && !number.has_point) {
                // Digits past the eighteenth only add to the magnitude.
                if (number.scale < exponent_cap) ++number.scale;
            } else if (kept == 0 && number.has_point) {
                --number.scale;  // a leading zero behind the point
                if (number.scale < -exponent_cap) number.scale = -exponent_cap;
            }
            ++position;
        } else if (c == '.' && !number.has_point) {
            number.has_point = true;
            ++position;
        } else {
            break;
        }
    }
    char c = at(line, position);
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        number.has_exponent = true;
        ++position;
        skip();
        bool exponent_negative = false;
        if (at(line, position) == '+' || at(line, position) == '-') {
            exponent_negative = at(line, position) == '-';
            ++position;
        }
        int32_t exponent = 0;
        for (;;) {
            skip();
            char d = at(line, position);
            if (d < '0' || d > '9') break;
            // Further digits are still consumed but no longer counted, so the exponent stays below
            // 1000000 and the sum with the scale fits 32 bits. An E without digits means exponent
            // 0.
            if (exponent < exponent_cap) exponent = exponent * 10 + (d - '0');
            ++position;
        }
        int32_t scaled = number.scale + (exponent_negative ? -exponent : exponent);
        number.scale = scaled > 2 * exponent_cap    ? 2 * exponent_cap
                       : scaled < -2 * exponent_cap ? -2 * exponent_cap
                                                    : scaled;
    }
    // Digits behind the point are counted in too, 1.5 giving 15, so this is usable only for a
    // number without point or exponent.
    number.exact = number.negative ? -exact_magnitude : exact_magnitude;
    return number;
}

int16_t convert_decimal(std::string_view line, size_t& position) {
    DecimalNumber number = scan_decimal(line, position);
    bool whole = !number.has_point && !number.has_exponent;
    bool exact_fits = whole && number.exact >= -32768 && number.exact <= 32767;
    char suffix = at(line, position);
    switch (suffix) {
        case '%':
            ++position;
            // The percent sign demands a plain 16-bit integer: 1.0% and 40000% are both type
            // mismatches.
            if (!exact_fits) raise_error(type_mismatch_error);
            return static_cast<int16_t>(number.exact);
        case '&':
            ++position;
            if (!whole || number.exact < INT32_MIN || number.exact > INT32_MAX) {
                raise_error(type_mismatch_error);
            }
            // The suffix allows 32 bits but the result is still 16: 40000& passes the test above
            // and then fails in real_rule with error 6.
            return real_rule(number.mantissa, number.scale, number.negative);
        case '!':
        case '#':
            ++position;
            return real_rule(number.mantissa, number.scale, number.negative);
        default:
            break;
    }
    // An empty item counts as 0, so ",5" gives 0 and 5. A lone sign does the same.
    if (!number.has_digits) return 0;
    if (exact_fits) return static_cast<int16_t>(number.exact);
    return real_rule(number.mantissa, number.scale, number.negative);
}

// Reads &H as hexadecimal and &O or a bare & as octal, with an optional sign behind the prefix.
// Blanks inside are not skipped, and no digits at all give 0.
int16_t convert_radix(std::string_view line, size_t& position) {
    ++position;  // the ampersand
    int base = 8;
    char prefix = at(line, position);
    if (prefix == 'H' || prefix == 'h') {
        base = 16;
        ++position;
    } else if (prefix == 'O' || prefix == 'o') {
        ++position;
    }
    bool has_sign = false;
    bool negative = false;
    if (at(line, position) == '+' || at(line, position) == '-') {
        has_sign = true;
        negative = at(line, position) == '-';
        ++position;
    }
    uint64_t digits = 0;
    for (int d; (d = digit_value(at(line, position), base)) >= 0; ++position) {
        digits = digits * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Checked after each digit, so the 64-bit total cannot wrap.
        if (digits > 0xFFFFFFFFULL) raise_error(overflow_error);
    }
    uint32_t pattern = static_cast<uint32_t>(digits);
    if (negative) pattern = 0U - pattern;
    int32_t value32 = static_cast<int32_t>(pattern);
    char suffix = at(line, position);
    // A pattern that fits 16 bits is taken as a signed 16-bit value: &HFFFF is -1. With the &
    // suffix it stays 65535 and overflows below.
    bool pattern16 = (pattern >> 16) == 0 && suffix != '&';
    int32_t value = pattern16 ? static_cast<int16_t>(pattern & 0xFFFF) : value32;
    bool in_range = value >= -32768 && value <= 32767;
    switch (suffix) {
        case '%':
            ++position;
            // A signed number may fill the upper half: &H-1% is FFFFFFFF as a pattern and gives
            // -1, while &HFFFFFFFF% is a type mismatch.
            if (!pattern16 && !(has_sign && in_range)) raise_error(type_mismatch_error);
            break;
        case '&':
            ++position;
            if (!has_sign && pattern >= 0x80000000U) raise_error(type_mismatch_error);
            break;
        case '!':
        case '#':
            ++position;
            break;
        default:
            break;
    }
    if (!in_range) raise_error(overflow_error);
    return static_cast<int16_t>(value);
}

// The usual entry, a sign and up to five digits that end the line, read
// straight: the scan gives the same value and position for it.
bool short_whole_number(std::string_view line, size_t& position, int16_t& value) {
    size_t p = position;
    bool negative = false;
    if (p < line.size() && (line[p] == '+' || line[p] == '-')) {
        negative = line[p] == '-';
        ++p;
    }
    size_t digits = line.size() - p;
    if (digits == 0 || digits > 5) return false;
    int32_t magnitude = 0;
    for (; p < line.size(); ++p) {
        char c = line[p];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    int32_t whole = negative ? -magnitude : magnitude;
    // Out of range is left to the full scan, which raises the error. position and value change
    // only on success, so that scan starts from the same place.
    if (whole < -32768 || whole > 32767) return false;
    value = static_cast<int16_t>(whole);
    position = p;
    return true;
}

}  // namespace

int16_t convert_integer_item(std::string_view line, size_t& position) {
    skip_blanks(line, position);
    int16_t value = 0;
    if (short_whole_number(line, position, value)) return value;
    if (at(line, position) == '&') return convert_radix(line, position);
    return convert_decimal(line, position);
}

// Quoted text runs to the next quote, or to the end of the line if there is none, and may hold
// commas. Unquoted text runs to a comma and loses its trailing spaces.
void convert_text_item(std::string_view line, size_t& position, TextValue& value) {
    skip_blanks(line, position);
    size_t start = position;
    size_t end = position;
    if (at(line, position) == '"') {
        start = ++position;
        while (position < line.size() && line[position] != '"') ++position;
        end = position;
        if (position < line.size()) ++position;  // the closing quote
        skip_blanks(line, position);
    } else {
        while (position < line.size() && line[position] != ',') ++position;
        end = position;
        while (end > start && line[end - 1] == ' ') --end;
    }
    size_t length = end - start;
    // Longer text is cut to the buffer without an error; position has already passed the whole
    // item.
    if (length > sizeof value.bytes) length = sizeof value.bytes;
    for (size_t i = 0; i < length; ++i) value.bytes[i] = line[start + i];
    value.length = static_cast<uint16_t>(length);
}

}  // namespace vorline

namespace vorline {

// The first trouble met decides the verdict, and held may then be partly filled, so its values
// count only when the line is accepted.
LineCheck check_entry_line(std::string_view line, const ItemList& items, HeldValues& held) {
    int count = items.item_count;
    if (count > ItemList::max_items) count = ItemList::max_items;
    size_t position = 0;
    for (int i = 0; i < count; ++i) {
        error_catcher = true;
        try {
            if (items.kinds[i] == ItemKind::integer) {
                held.integers[i] = convert_integer_item(line, position);
            } else {
                convert_text_item(line, position, held.texts[i]);
            }
        } catch (const CaughtError& caught) {
            error_catcher = false;
            return {LineVerdict::conversion_error, caught.number};
        }
        error_catcher = false;
        skip_blanks(line, position);
        if (i + 1 == count) break;
        // Too few items end here, since the end of the line is no comma.
        if (at(line, position) != ',') return {LineVerdict::rejected, 0};
        ++position;
    }
    // Anything behind the last item rejects the line, even a comma: "1,2," fails for two items.
    if (position < line.size()) return {LineVerdict::rejected, 0};
    return {LineVerdict::accepted, 0};
}

}  // namespace vorline
