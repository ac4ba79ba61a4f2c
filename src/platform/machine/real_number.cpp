#include "platform/machine/real_number.h"

#include "platform/machine/wide_division.h"

#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace vorline {

namespace {

RealFaultHandler fault_handler = nullptr;

[[noreturn]] void raise_fault(RealFault fault) {
    if (fault_handler != nullptr) fault_handler(fault);
    throw RealFaultRaised{fault};
}

// Unbiased exponents of the top significand bit for the normal range of the
// extended format.
constexpr int32_t extended_top_min = -16382;
constexpr int32_t extended_top_max = 16383;

constexpr uint64_t top_bit = uint64_t{1} << 63;

Real make_zero(bool negative) {
    return Real{0, 0, negative};
}

// The significand is normalized; its top bit stands for 2^(exponent + 63).
// int64_t so that callers may pass sums that are outside int32_t.
Real finish(bool negative, uint64_t significand, int64_t exponent) {
    int64_t top = exponent + 63;
    if (top > extended_top_max) raise_fault(RealFault::overflow);
    if (top < extended_top_min) return make_zero(negative);
    return Real{significand, static_cast<int32_t>(exponent), negative};
}

// Rounds the significand, given the first bit below it and whether any
// lower bit is set, to nearest even, and finishes.
Real round_and_finish(bool negative, uint64_t significand, bool round_bit, bool sticky,
                      int64_t exponent) {
    if (round_bit && (sticky || (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = top_bit;
            ++exponent;
        }
    }
    return finish(negative, significand, exponent);
}

// 128-bit magnitudes for the addition.
struct Wide {
    uint64_t hi;
    uint64_t lo;
};

// Shifts right, reporting through sticky whether any 1 bit fell off.
Wide shift_right_sticky(Wide value, int64_t count, bool& sticky) {
    if (count == 0) return value;
    if (count >= 128) {
        sticky = sticky || value.hi != 0 || value.lo != 0;
        return Wide{0, 0};
    }
    if (count >= 64) {
        int shift = static_cast<int>(count - 64);
        uint64_t lost = value.lo | (shift == 0 ? 0 : value.hi << (64 - shift));
        sticky = sticky || lost != 0;
        return Wide{0, value.hi >> shift};
    }
    int shift = static_cast<int>(count);
    sticky = sticky || (value.lo << (64 - shift)) != 0;
    return Wide{value.hi >> shift, (value.lo >> shift) | (value.hi << (64 - shift))};
}

bool magnitude_less(const Real& a, const Real& b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent;
    return a.significand < b.significand;
}

// A little unsigned big integer, 32-bit limbs, least significant first, for
// the exact decimal scaling.
using Big = std::vector<uint32_t>;

void big_trim(Big& value) {
    while (!value.empty() && value.back() == 0) value.pop_back();
}

Big big_from(uint64_t value) {
    Big result{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    big_trim(result);
    return result;
}

void big_multiply_small(Big& value, uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : value) {
        uint64_t product = uint64_t{limb} * factor + carry;
        limb = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) value.push_back(static_cast<uint32_t>(carry));
}

int64_t big_bit_length(const Big& value) {
    if (value.empty()) return 0;
    return static_cast<int64_t>(value.size() - 1) * 32 + std::bit_width(value.back());
}

bool big_bit(const Big& value, int64_t index) {
    if (index < 0) return false;
    auto limb = static_cast<size_t>(index / 32);
    if (limb >= value.size()) return false;
    return ((value[limb] >> (index % 32)) & 1) != 0;
}

// Any 1 bit below the given index.
bool big_any_below(const Big& value, int64_t index) {
    for (int64_t i = 0; i < index && i < big_bit_length(value); ++i) {
        if (big_bit(value, i)) return true;
    }
    return false;
}

void big_shift_left(Big& value, int64_t count) {
    if (value.empty() || count == 0) return;
    auto limbs = static_cast<size_t>(count / 32);
    auto bits = static_cast<int>(count % 32);
    Big result(limbs, 0);
    uint32_t carry = 0;
    for (uint32_t limb : value) {
        result.push_back(bits == 0 ? limb : (limb << bits) | carry);
        carry = bits == 0 ? 0 : limb >> (32 - bits);
    }
    if (carry != 0) result.push_back(carry);
    value = std::move(result);
}

int big_compare(const Big& a, const Big& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a -= b, with a >= b.
void big_subtract(Big& a, const Big& b) {
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t difference = int64_t{a[i]} - (i < b.size() ? int64_t{b[i]} : 0) - borrow;
        borrow = difference < 0 ? 1 : 0;
        a[i] = static_cast<uint32_t>(difference + (borrow << 32));
    }
    big_trim(a);
}

// The nearest real to an exact big integer times 2^exponent.
Real round_big(const Big& value, int64_t exponent) {
    int64_t length = big_bit_length(value);
    if (length == 0) return make_zero(false);
    uint64_t significand = 0;
    for (int64_t i = length - 1; i >= length - 64; --i) {
        significand = (significand << 1) | (big_bit(value, i) ? 1 : 0);
    }
    bool round_bit = big_bit(value, length - 65);
    bool sticky = big_any_below(value, length - 65);
    return round_and_finish(false, significand, round_bit, sticky, exponent + length - 64);
}

// The nearest real to numerator / denominator (both non-zero).
Real round_quotient(Big numerator, Big denominator) {
    int64_t exponent = big_bit_length(denominator) - big_bit_length(numerator);
    if (exponent > 0) big_shift_left(numerator, exponent);
    if (exponent < 0) big_shift_left(denominator, -exponent);
    exponent = -exponent;
    if (big_compare(numerator, denominator) < 0) {
        big_shift_left(numerator, 1);
        --exponent;
    }
    // Now 1 <= numerator / denominator < 2: one quotient bit per step.
    uint64_t significand = 0;
    bool round_bit = false;
    for (int step = 0; step < 65; ++step) {
        bool bit = big_compare(numerator, denominator) >= 0;
        if (bit) big_subtract(numerator, denominator);
        if (step < 64)
            significand = (significand << 1) | (bit ? 1 : 0);
        else
            round_bit = bit;
        big_shift_left(numerator, 1);
    }
    bool sticky = !numerator.empty();
    return round_and_finish(false, significand, round_bit, sticky, exponent - 63);
}

// The largest double, (2^53 - 1) * 2^971.
bool at_or_beyond_largest_double(const Real& x) {
    if (x.significand == 0) return false;
    int64_t top = int64_t{x.exponent} + 63;
    return top > 1023 || (top == 1023 && x.significand >= 0xFFFFFFFFFFFFF800u);
}

}  // namespace

void set_real_fault_handler(RealFaultHandler handler) {
    fault_handler = handler;
}

Real real_divide(Real dividend, Real divisor) {
    bool negative = dividend.negative != divisor.negative;
    if (divisor.significand == 0) {
        raise_fault(dividend.significand == 0 ? RealFault::invalid_operation
                                              : RealFault::zero_divide);
    }
    if (dividend.significand == 0) return make_zero(negative);

    // Long division in 64-bit digits: each step divides a 128-bit value whose
    // top half is below the divisor, so its quotient fits in 64 bits.
    uint64_t a = dividend.significand;
    uint64_t b = divisor.significand;
    int64_t exponent = int64_t{dividend.exponent} - divisor.exponent;
    uint64_t quotient = 0;
    bool round_bit = false;
    uint64_t remainder = 0;
    if (a >= b) {
        // a / b lies in [1, 2): the leading 1, then 64 more bits.
        uint64_t low = divide_wide(a - b, b, remainder);
        quotient = top_bit | (low >> 1);
        round_bit = (low & 1) != 0;
    } else {
        // a / b lies in [1/2, 1): 64 bits, then the next one from the remainder.
        quotient = divide_wide(a, b, remainder);
        round_bit = remainder >= b - remainder;
        remainder = round_bit ? remainder - (b - remainder) : remainder;
        --exponent;
    }
    return round_and_finish(negative, quotient, round_bit, remainder != 0, exponent - 63);
}

Real real_add(Real a, Real b) {
    if (b.significand == 0) {
        if (a.significand == 0) return make_zero(a.negative && b.negative);
        return a;
    }
    if (a.significand == 0) return b;
    if (magnitude_less(a, b)) std::swap(a, b);

    // |a| >= |b|. Both as 128-bit integers in units of 2^(a.exponent - 64).
    bool sticky = false;
    Wide big{a.significand, 0};
    Wide small =
        shift_right_sticky(Wide{b.significand, 0}, int64_t{a.exponent} - b.exponent, sticky);
    int64_t exponent = int64_t{a.exponent} - 64;
    Wide sum;
    if (a.negative == b.negative) {
        sum.lo = big.lo + small.lo;
        uint64_t carry = sum.lo < big.lo ? 1 : 0;
        sum.hi = big.hi + small.hi + carry;
        bool carry_out = sum.hi < big.hi || (carry != 0 && sum.hi == big.hi);
        if (carry_out) {
            sum = shift_right_sticky(sum, 1, sticky);
            sum.hi |= top_bit;
            ++exponent;
        }
    } else {
        // Bits of b lost in the alignment make the true difference a
        // fraction of a unit smaller: take the unit off and keep the sticky.
        uint64_t borrow_in = sticky ? 1 : 0;
        sum.lo = big.lo - small.lo - borrow_in;
        uint64_t borrow = (big.lo < small.lo || (big.lo - small.lo) < borrow_in) ? 1 : 0;
        sum.hi = big.hi - small.hi - borrow;
        if (sum.hi == 0 && sum.lo == 0) return make_zero(false);  // exact cancellation
        // Normalize; a large shift only happens when nothing was lost.
        int shift = sum.hi != 0 ? std::countl_zero(sum.hi) : 64 + std::countl_zero(sum.lo);
        if (shift >= 64) {
            sum = Wide{sum.lo << (shift - 64), 0};
        } else if (shift > 0) {
            sum = Wide{(sum.hi << shift) | (sum.lo >> (64 - shift)), sum.lo << shift};
        }
        exponent -= shift;
    }
    bool round_bit = (sum.lo & top_bit) != 0;
    sticky = sticky || (sum.lo << 1) != 0;
    return round_and_finish(a.negative, sum.hi, round_bit, sticky, exponent + 64);
}

int16_t real_store_int16(Real x) {
    if (x.significand == 0) return 0;
    // |x| < 2^15 unless the exponent says otherwise; beyond 2^16 it is out
    // of range whatever the significand.
    if (x.exponent > -48) raise_fault(RealFault::invalid_operation);
    int32_t shift = -x.exponent;  // > 47
    uint64_t whole = 0;
    bool half = false;
    bool above_half = false;
    if (shift < 64) {
        whole = x.significand >> shift;
        uint64_t fraction = x.significand << (64 - shift);
        half = (fraction & top_bit) != 0;
        above_half = (fraction << 1) != 0;
    } else if (shift == 64) {
        half = true;  // the top bit is set: 1/2 <= |x| < 1
        above_half = (x.significand << 1) != 0;
    }
    if (half && (above_half || (whole & 1) != 0)) ++whole;
    if (x.negative ? whole > 32768 : whole > 32767) raise_fault(RealFault::invalid_operation);
    int32_t value = static_cast<int32_t>(whole);
    return static_cast<int16_t>(x.negative ? -value : value);
}

Real real_from_decimal(uint64_t mantissa, int32_t scale) {
    if (mantissa == 0) return make_zero(false);
    // Any mantissa times 10^400 is beyond the largest double; any times
    // 10^-400 lies far below the smallest.
    constexpr int32_t scale_limit = 400;
    if (scale > scale_limit) raise_fault(RealFault::overflow);
    if (scale < -scale_limit) return make_zero(false);

    Big value = big_from(mantissa);
    Real result;
    if (scale >= 0) {
        for (int32_t i = 0; i < scale; ++i) big_multiply_small(value, 10);
        result = round_big(value, 0);
    } else {
        // 10^n = 5^n * 2^n: the power of two goes to the exponent.
        Big five_power = big_from(1);
        for (int32_t i = 0; i < -scale; ++i) big_multiply_small(five_power, 5);
        result = round_quotient(std::move(value), std::move(five_power));
        if (result.significand != 0)
            result = finish(false, result.significand, int64_t{result.exponent} + scale);
    }
    if (at_or_beyond_largest_double(result)) raise_fault(RealFault::overflow);
    return result;
}

Real real_round_to_double(Real x) {
    if (x.significand == 0) return x;
    // Bits kept: 53 in the normal range, fewer below 2^-1022 down to one
    // bit at 2^-1074.
    int64_t top = int64_t{x.exponent} + 63;
    int64_t kept = top >= -1022 ? 53 : 53 - (-1022 - top);
    if (kept < 0) return make_zero(x.negative);
    uint64_t significand = 0;
    bool round_bit = false;
    bool sticky = false;
    if (kept == 0) {
        round_bit = true;  // the top bit is the first bit dropped
        sticky = (x.significand << 1) != 0;
    } else {
        int dropped = static_cast<int>(64 - kept);
        significand = x.significand >> dropped;
        round_bit = ((x.significand >> (dropped - 1)) & 1) != 0;
        sticky = (x.significand << (65 - dropped)) != 0;
    }
    if (round_bit && (sticky || (significand & 1) != 0)) ++significand;
    if (significand == 0) return make_zero(x.negative);
    // Back to a normalized 64-bit significand; the increment may have
    // carried into one more bit.
    int shift = std::countl_zero(significand);
    int64_t exponent = int64_t{x.exponent} + (64 - kept) - shift;
    significand <<= shift;
    if (exponent + 63 > 1023) raise_fault(RealFault::overflow);
    return finish(x.negative, significand, exponent);
}

}  // namespace vorline
