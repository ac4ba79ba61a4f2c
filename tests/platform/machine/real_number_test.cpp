#include "platform/machine/real_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace vorline {
namespace {

// integer * 2^power, exact; integer must not be zero.
Real exact(int64_t integer, int32_t power) {
    bool negative = integer < 0;
    uint64_t magnitude = negative ? uint64_t(-(integer + 1)) + 1 : uint64_t(integer);
    int shift = std::countl_zero(magnitude);
    return Real{magnitude << shift, power - shift, negative};
}

// 2^power + units * 2^(power - 63): near a power of two, in units of the
// last place.
Real power_plus_units(int32_t power, uint64_t units) {
    return Real{(uint64_t{1} << 63) + units, power - 63, false};
}

// One unit in the last place nearer to zero or farther from it.
Real unit_nearer_zero(Real x) {
    return Real{x.significand - 1, x.exponent, x.negative};
}
Real unit_farther(Real x) {
    return Real{x.significand + 1, x.exponent, x.negative};
}

Real negated(Real x) {
    x.negative = !x.negative;
    return x;
}

double as_double(Real x) {
    double magnitude = std::ldexp(static_cast<double>(x.significand), x.exponent);
    return x.negative ? -magnitude : magnitude;
}

class RealFaults : public ::testing::Test {
  protected:
    void TearDown() override { set_real_fault_handler(nullptr); }
};

RealFault fault_of(auto operation) {
    try {
        operation();
    } catch (const RealFaultRaised& raised) {
        return raised.fault;
    }
    ADD_FAILURE() << "no fault";
    return RealFault::invalid_operation;
}

TEST(RealNumber, ConvertsInt16Exactly) {
    EXPECT_EQ(real_from_int16(1), (Real{uint64_t{1} << 63, -63, false}));
    EXPECT_EQ(real_from_int16(-32768), (Real{uint64_t{1} << 63, -48, true}));
    EXPECT_EQ(real_from_int16(32767), exact(32767, 0));
    EXPECT_EQ(real_from_int16(0).significand, 0u);
}

TEST(RealNumber, DividesRoundingToNearest) {
    // Quotients with an endless binary expansion, rounded up in the last place.
    EXPECT_EQ(real_divide(real_from_int16(1), real_from_int16(10)),
              (Real{0xCCCCCCCCCCCCCCCDu, -67, false}));
    EXPECT_EQ(real_divide(real_from_int16(-1), real_from_int16(3)),
              (Real{0xAAAAAAAAAAAAAAABu, -65, true}));
    EXPECT_EQ(real_divide(real_from_int16(2), real_from_int16(3)),
              (Real{0xAAAAAAAAAAAAAAABu, -64, false}));
    // A quotient whose dividend significand is the smaller one, and an exact one.
    EXPECT_EQ(real_divide(real_from_int16(-75), real_from_int16(-25)), real_from_int16(3));
    EXPECT_EQ(real_divide(real_from_int16(25), real_from_int16(50)), exact(1, -1));
}

TEST(RealNumber, AddsWithTiesToEvenAndExactCancellation) {
    struct Case {
        Real a;
        Real b;
        Real sum;
    };
    const Real two_63 = power_plus_units(63, 0);
    const Case cases[] = {
        // Exactly halfway between two neighbours: the even one.
        {two_63, exact(1, -1), two_63},
        {power_plus_units(63, 1), exact(1, -1), power_plus_units(63, 2)},
        // Just above halfway through a bit far below the round bit.
        {two_63, unit_farther(exact(1, -1)), power_plus_units(63, 1)},
        // Subtraction below a power of two, where the spacing halves: a lost
        // low bit must still pull the result down, an exact tie must not.
        {two_63, negated(exact(1, -80)), two_63},
        {two_63, negated(unit_farther(exact(1, -2))), Real{~uint64_t{0}, -1, false}},
        {two_63, negated(exact(1, -2)), two_63},
        {two_63, negated(exact(3, -2)), Real{~uint64_t{0} - 1, -1, false}},
        // A carry out of the top bit.
        {Real{~uint64_t{0}, 0, false}, exact(1, 0), power_plus_units(64, 0)},
        // Massive cancellation is exact.
        {exact(1000001, 0), exact(-1000000, 0), exact(1, 0)},
        {real_from_int16(7), real_from_int16(-7), Real{}},
        {negated(Real{}), negated(Real{}), negated(Real{})},
        {Real{}, negated(Real{}), Real{}},
    };
    for (const Case& c : cases) {
        Real sum = real_add(c.a, c.b);
        EXPECT_EQ(sum, c.sum) << as_double(c.a) << " + " << as_double(c.b);
        EXPECT_EQ(real_add(c.b, c.a), sum) << "the order of the operands matters";
    }
}

TEST(RealNumber, StoresInt16WithTiesToEven) {
    struct Case {
        Real x;
        int16_t stored;
    };
    const Case cases[] = {
        {exact(7, -1), 4},
        {exact(9, -1), 4},
        {exact(5, -1), 2},
        {exact(-1, -1), 0},
        {exact(-3, -1), -2},
        {exact(-5, -1), -2},
        {exact(1, -1), 0},
        {exact(3, -1), 2},
        {exact(1, -70), 0},
        {exact(-1, -200), 0},
        {Real{(uint64_t{1} << 63) + 1, -64, false}, 1},  // one unit above 1/2
        {Real{~uint64_t{0}, -65, false}, 0},             // one unit below 1/2
        {exact(32767, 0), 32767},
        {exact(-32768, 0), -32768},
        {unit_nearer_zero(exact(65535, -1)), 32767},  // just below 32767.5
        {exact(-65537, -1), -32768},                  // -32768.5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(real_store_int16(c.x), c.stored) << as_double(c.x);
    }
}

TEST_F(RealFaults, StoreOutsideInt16IsAnInvalidOperation) {
    const Real out_of_range[] = {
        exact(65535, -1),  // 32767.5 rounds to 32768
        exact(32768, 0),
        exact(-32769, 0),
        exact(-65539, -1),                // -32769.5
        unit_farther(exact(-65537, -1)),  // just below -32768.5
        exact(1, 70),
        exact(-1, 16000),
    };
    for (const Real& x : out_of_range) {
        EXPECT_EQ(fault_of([&] { real_store_int16(x); }), RealFault::invalid_operation)
            << as_double(x);
    }
}

TEST_F(RealFaults, GoThroughTheHandler) {
    static RealFault seen;
    struct Handled {};
    set_real_fault_handler([](RealFault fault) {
        seen = fault;
        throw Handled{};
    });
    EXPECT_THROW(real_divide(real_from_int16(1), Real{}), Handled);
    EXPECT_EQ(seen, RealFault::zero_divide);
    EXPECT_THROW(real_divide(Real{}, Real{}), Handled);
    EXPECT_EQ(seen, RealFault::invalid_operation);
    EXPECT_THROW(real_from_decimal(1, 400), Handled);
    EXPECT_EQ(seen, RealFault::overflow);

    // A handler that returns after all must not let the operation go on.
    set_real_fault_handler([](RealFault) {});
    EXPECT_EQ(fault_of([] { real_store_int16(exact(1, 20)); }), RealFault::invalid_operation);
}

TEST_F(RealFaults, ResultsBeyondTheExtendedRangeOverflow) {
    Real huge = Real{~uint64_t{0}, 16383 - 63, false};
    EXPECT_EQ(fault_of([&] { real_add(huge, huge); }), RealFault::overflow);
    EXPECT_EQ(fault_of([&] { real_divide(huge, exact(1, -1)); }), RealFault::overflow);
    Real tiny = Real{uint64_t{1} << 63, -16382 - 63, true};
    EXPECT_EQ(real_divide(tiny, exact(1, 1)), (Real{0, 0, true}));
}

TEST(RealNumber, DecimalConversionRoundsOnceThenToDouble) {
    struct Case {
        uint64_t mantissa;
        int32_t scale;
        Real extended;
        double rounded;
    };
    const Case cases[] = {
        {25, -1, exact(5, -1), 2.5},
        {1, -1, Real{0xCCCCCCCCCCCCCCCDu, -67, false}, 0.1},
        {123456789012345678u, -17, Real{0x9E06521462CFDB3Au, -63, false}, 1.23456789012345678},
        // 1e-17 above 2.5 is 46 units of 64 bits, but not half a unit of 53.
        {250000000000000001u, -17, Real{0xA00000000000002Eu, -62, false}, 2.5},
        {32767, 0, exact(32767, 0), 32767.0},
        {1, 308, Real{0x8E679C2F5E44FF8Fu, 960, false}, 1e308},
        {12345, 300, Real{0x9003A55F4BC4EBD7u, 947, false}, 1.2345e304},
        // Far below the smallest normal double: fewer bits survive.
        {1, -320, Real{0xFD00B897478238D1u, -1127, false}, 1e-320},
        {17976931348623157u, 292, {}, std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        Real x = real_from_decimal(c.mantissa, c.scale);
        if (c.extended.significand != 0) {
            EXPECT_EQ(x, c.extended) << c.mantissa << "e" << c.scale;
        }
        EXPECT_EQ(as_double(real_round_to_double(x)), c.rounded) << c.mantissa << "e" << c.scale;
    }
    EXPECT_EQ(real_store_int16(real_round_to_double(real_from_decimal(250000000000000001u, -17))),
              2);
    EXPECT_EQ(real_from_decimal(0, 100000), Real{});
    EXPECT_EQ(real_from_decimal(999999999999999999u, -100000), Real{});
    EXPECT_EQ(real_from_decimal(1, std::numeric_limits<int32_t>::min()), Real{});
}

TEST_F(RealFaults, DecimalAtOrBeyondTheLargestDoubleOverflows) {
    const struct {
        uint64_t mantissa;
        int32_t scale;
    } cases[] = {{1, 400},
                 {17976931348623159u, 292},
                 {1, 309},
                 {999999999999999999u, 100000},
                 {1, std::numeric_limits<int32_t>::max()}};
    for (const auto& c : cases) {
        EXPECT_EQ(fault_of([&] { real_from_decimal(c.mantissa, c.scale); }), RealFault::overflow)
            << c.mantissa << "e" << c.scale;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The x87 unit rounds to 64 bits by default on this platform; its results
// are the reference for operands that stress alignment, carries and
// cancellation.
long double as_long_double(Real x) {
    long double magnitude = std::ldexp(static_cast<long double>(x.significand), x.exponent);
    return x.negative ? -magnitude : magnitude;
}

TEST(RealNumber, AgreesWithTheX87UnitOnRandomOperands) {
    static_assert(std::numeric_limits<long double>::digits == 64);
    std::mt19937_64 random(20240611);
    auto significand = [&] {
        uint64_t bits = random();
        switch (random() % 4) {
            case 0:
                bits = ~uint64_t{0} << (random() % 64);
                break;  // long runs of ones
            case 1:
                bits = random() % 16;
                break;  // near a power of two
            default:
                break;
        }
        return bits | uint64_t{1} << 63;
    };
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
        Real a{significand(), static_cast<int32_t>(random() % 200) - 100, (random() & 1) != 0};
        Real b{significand(), a.exponent - static_cast<int32_t>(random() % 140) + 2,
               (random() & 1) != 0};
        if (i % 4 == 0)
            b = Real{a.significand ^ (random() >> (random() % 63 + 1)),
                     a.exponent + static_cast<int32_t>(random() % 3) - 1, !a.negative};
        b.significand |= uint64_t{1} << 63;
        volatile long double x = as_long_double(a);
        volatile long double y = as_long_double(b);
        volatile long double sum = x + y;
        volatile long double quotient = x / y;
        volatile double narrowed = static_cast<double>(x);
        EXPECT_EQ(as_long_double(real_add(a, b)), sum) << std::hexfloat << x << " + " << y;
        EXPECT_EQ(as_long_double(real_divide(a, b)), quotient) << std::hexfloat << x << " / " << y;
        EXPECT_EQ(as_double(real_round_to_double(a)), narrowed) << std::hexfloat << x;
    }
}
#endif

}  // namespace
}  // namespace vorline
