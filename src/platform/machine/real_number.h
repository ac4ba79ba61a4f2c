// A binary real with a 64-bit significand, every operation rounded to
// nearest with ties to even. Pure integer code: the same bits on every
// compiler and processor.
#pragma once

#include <bit>
#include <cstdint>

namespace vorline {

// Zero is significand 0 (either sign). Otherwise the significand's top bit is
// set and the value lies in the normal range of the 80-bit extended format:
// 2^-16382 <= |value| < 2^16384. A result beyond the top of that range faults
// with overflow; one below its bottom becomes zero (underflow is masked and
// nothing here comes near it).
struct Real {
    uint64_t significand = 0;
    int32_t exponent = 0;  // value = significand * 2^exponent
    bool negative = false;

    bool operator==(const Real&) const = default;
};

enum class RealFault : uint8_t { invalid_operation, overflow, zero_divide };

// Called for an unmasked fault; must not return. The default throws
// RealFaultRaised, and so does a handler that returns after all.
using RealFaultHandler = void (*)(RealFault fault);
void set_real_fault_handler(RealFaultHandler handler);

struct RealFaultRaised {
    RealFault fault;
};

// Exact; inline so that constant operands cost nothing.
constexpr Real real_from_int16(int16_t value) {
    if (value == 0) return Real{};
    bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(-int32_t{value}) : uint64_t(value);
    int shift = std::countl_zero(magnitude);
    return Real{magnitude << shift, -shift, negative};
}
// Zero divisor: zero divide, or invalid operation for 0 / 0.
Real real_divide(Real dividend, Real divisor);
// An exact zero sum is +0.
Real real_add(Real a, Real b);

// Store as a 16-bit integer, ties to even; outside -32768 .. 32767 it is an
// invalid operation.
int16_t real_store_int16(Real x);

// mantissa * 10^scale, rounded once to 64 bits (an exact division by 10^-scale
// when scale < 0); a magnitude at or beyond the largest double faults with
// overflow. A magnitude far below the smallest double gives zero.
Real real_from_decimal(uint64_t mantissa, int32_t scale);

// Rounded once to a 53-bit significand, ties to even, with the reduced
// precision of the double's subnormal range; a result beyond the largest
// double faults with overflow.
Real real_round_to_double(Real x);

}  // namespace vorline
