// A binary real with a 64-bit significand, every operation rounded to
// nearest with ties to even. Pure integer code: the same bits on every
// compiler and processor.
#pragma once

#include <cstdint>

namespace vorline {

struct Real {
    uint64_t significand = 0;  // top bit set unless the value is zero
    int32_t exponent = 0;      // value = significand * 2^exponent
    bool negative = false;
};

enum class RealFault : uint8_t { invalid_operation, overflow, zero_divide };

// Called for an unmasked fault; must not return. The default throws
// RealFaultRaised.
using RealFaultHandler = void (*)(RealFault fault);
void set_real_fault_handler(RealFaultHandler handler);

struct RealFaultRaised {
    RealFault fault;
};

Real real_from_int16(int16_t value);
Real real_divide(Real dividend, Real divisor);
Real real_add(Real a, Real b);

// Store as a 16-bit integer, ties to even; outside -32768 .. 32767 it is an
// invalid operation.
int16_t real_store_int16(Real x);

// mantissa * 10^scale, rounded once to 64 bits (an exact division by 10^-scale
// when scale < 0); a magnitude at or beyond the largest double faults with
// overflow.
Real real_from_decimal(uint64_t mantissa, int32_t scale);

// Rounded once to a 53-bit significand, ties to even.
Real real_round_to_double(Real x);

}  // namespace vorline
