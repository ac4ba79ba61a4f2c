// (high * 2^64) / divisor with high < divisor, and its remainder: the one
// wide step of the real division, in plain 64-bit words so that it needs no
// 128-bit type.
#pragma once

#include <bit>
#include <cstdint>

namespace vorline {

// Two 32-bit quotient digits, each estimated from the divisor's top half and
// corrected at most twice.
constexpr uint64_t divide_wide_portable(uint64_t high, uint64_t divisor, uint64_t& remainder) {
    constexpr uint64_t base = uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    const uint64_t v = divisor << shift;
    const uint64_t v1 = v >> 32;
    const uint64_t v0 = v & (base - 1);
    // The dividend's low word is zero, so shifting it brings in nothing.
    const uint64_t u = high << shift;

    uint64_t q1 = u / v1;
    uint64_t r = u - q1 * v1;
    while (q1 >= base || q1 * v0 > (r << 32)) {
        --q1;
        r += v1;
        if (r >= base) break;
    }
    const uint64_t u21 = (u << 32) - q1 * v;

    uint64_t q0 = u21 / v1;
    r = u21 - q0 * v1;
    while (q0 >= base || q0 * v0 > (r << 32)) {
        --q0;
        r += v1;
        if (r >= base) break;
    }
    remainder = ((u21 << 32) - q0 * v) >> shift;
    return (q1 << 32) | q0;
}

// VORLINE_PORTABLE_DIVISION takes the portable path on x86-64 too, so that
// the x87 there can check the steps every other machine takes.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(VORLINE_PORTABLE_DIVISION)
#define VORLINE_WIDE_DIVISION_DIVQ 1
constexpr bool divide_wide_is_portable = false;
#else
constexpr bool divide_wide_is_portable = true;
#endif

inline uint64_t divide_wide(uint64_t high, uint64_t divisor, uint64_t& remainder) {
#ifdef VORLINE_WIDE_DIVISION_DIVQ
    // One divq: the quotient fits because high < divisor, so it cannot fault.
    uint64_t quotient = 0;
    asm("divq %[divisor]"
        : "=a"(quotient), "=d"(remainder)
        : "a"(uint64_t{0}), "d"(high), [divisor] "rm"(divisor)
        : "cc");
    return quotient;
#else
    return divide_wide_portable(high, divisor, remainder);
#endif
}

#undef VORLINE_WIDE_DIVISION_DIVQ

}  // namespace vorline
