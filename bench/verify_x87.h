// The x87 unit as reference for the formulas: the same instruction steps
// as the original, each result held in memory in the 80-bit format.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VERIFY_HAVE_X87 1

#include <cstdint>

namespace verify {

// Precision 64 bits, rounding to nearest, every exception masked; the
// control word belongs to the thread, so each worker sets it.
inline void x87_set_control_word() {
    const uint16_t control = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(control));
}

inline uint16_t x87_control_word() {
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

inline void x87_clear_exceptions() {
    __asm__ volatile("fnclex");
}

// The sticky exception flags: invalid operation, zero divide, overflow.
inline bool x87_faulted() {
    uint16_t status;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return (status & 0x0D) != 0;
}

// wis / d1 + k with single-precision constants.
inline long double x87_wis_partial(int16_t wis, float d1, float k) {
    long double result;
    __asm__ volatile(
        "filds %1\n\t"
        "fdivs %2\n\t"
        "fadds %3\n\t"
        "fstpt %0"
        : "=m"(result)
        : "m"(wis), "m"(d1), "m"(k)
        : "st");
    return result;
}

// int / d2.
inline long double x87_int_partial(int16_t in, float d2) {
    long double result;
    __asm__ volatile(
        "filds %1\n\t"
        "fdivs %2\n\t"
        "fstpt %0"
        : "=m"(result)
        : "m"(in), "m"(d2)
        : "st");
    return result;
}

// x + y, stored as a 16-bit integer.
inline int16_t x87_add_store(const long double& x, const long double& y) {
    int16_t result;
    __asm__ volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "faddp\n\t"
        "fistps %0"
        : "=m"(result)
        : "m"(x), "m"(y)
        : "st", "st(1)");
    return result;
}

}  // namespace verify

#endif
