/*
 * Checks the division of high * 2^64 by a 64-bit divisor by multiplying back, so no table of known
 * quotients is needed. Each case goes through the portable routine first, and divide_wide must
 * then give the same quotient and remainder. Fixed edge cases run before random ones, and in both
 * high stays below the divisor, so that the quotient fits in 64 bits.
 */
#include "platform/machine/wide_division.h"

#include <gtest/gtest.h>

#include <random>

namespace vorline {
namespace {

// high:low of a * b, from 32-bit halves.
void multiply_wide(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
    uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFF, b1 = b >> 32, b0 = b & 0xFFFFFFFF;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Three terms below 2^32 cannot overflow here; the upper half is the carry into high.
    uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    low = (middle << 32) | (p00 & 0xFFFFFFFF);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// The quotient and remainder rebuild high * 2^64 exactly.
void expect_exact(uint64_t high, uint64_t divisor) {
    uint64_t remainder = 0;
    uint64_t quotient = divide_wide_portable(high, divisor, remainder);
    ASSERT_LT(remainder, divisor) << high << " / " << divisor;
    uint64_t product_high = 0, product_low = 0;
    multiply_wide(quotient, divisor, product_high, product_low);
    uint64_t low = product_low + remainder;
    // A wrapped sum is smaller than its addend. For 1 / 3, 5555555555555555h * 3 is 2^64 - 1, and
    // remainder 1 makes low 0 with carry 1.
    uint64_t carry = low < product_low ? 1 : 0;
    EXPECT_EQ(low, 0u) << high << " / " << divisor;
    EXPECT_EQ(product_high + carry, high) << high << " / " << divisor;
    uint64_t native_remainder = 0;
    EXPECT_EQ(divide_wide(high, divisor, native_remainder), quotient);
    EXPECT_EQ(native_remainder, remainder);
}

TEST(WideDivision, PortableStepIsExact) {
    const uint64_t edges[][2] = {
        {0, 1},
        {1, 2},
        {0x7FFFFFFFFFFFFFFF, 0x8000000000000000},
        {0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFF},
        {0x8000000000000000, 0xFFFFFFFFFFFFFFFF},
        {0xFFFFFFFF, 0x100000000},
        {0x12345678, 0x100000001},
        {1, 3},
        {0x80000000FFFFFFFF, 0x8000000100000000},
    };
    for (const auto& e : edges) expect_exact(e[0], e[1]);

    std::mt19937_64 random(20261223);
    for (int i = 0; i < 200000; ++i) {
        // The random shift gives divisors of all widths.
        uint64_t divisor = random() >> (random() % 64);
        if (divisor == 0) divisor = 1;
        uint64_t high = random() % divisor;
        expect_exact(high, divisor);
    }
}

}  // namespace
}  // namespace vorline
