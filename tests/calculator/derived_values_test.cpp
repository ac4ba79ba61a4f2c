/*
 * Checks compute_derived_values against separate calculations of the same formula, wis / d1 + k +
 * int / d2. Integer fractions give the exact value, and evaluations in Real, double and x87
 * arithmetic show what rounding after every step does to it. Literal tables cover the ends of the
 * range and the values halfway between two integers, where those roundings decide. A grid of pairs
 * then compares the function with the exact value and, on x86, with the x87 result.
 */
#include "calculator/derived_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vorline {
namespace {

// The order is that of the rows in formulas, since a Value is used as the index there.
enum Value { protection, barrier, stone, earthen_strength };

struct Formula {
    int16_t d1;
    int16_t k;
    int16_t d2;
};
// One row for each Value, in its order: stone is wis / 13 + 10 + int / 25.
constexpr Formula formulas[] = {{50, 3, 100}, {25, 5, 50}, {13, 10, 25}, {15, 10, 20}};

int16_t field(const DerivedValues& values, Value value) {
    switch (value) {
        case protection:
            return values.protection;
        case barrier:
            return values.barrier;
        case stone:
            return values.stone;
        case earthen_strength:
            return values.earthen_strength;
    }
    return 0;
}

// The exact value wis / d1 + k + int / d2 as numerator / denominator.
struct Fraction {
    int64_t numerator;
    // Positive and not reduced, so the sign of the value is in the numerator alone.
    int64_t denominator;
};
Fraction exact_value(int16_t wis, int16_t in, Value value) {
    const Formula& f = formulas[value];
    int64_t denominator = int64_t{f.d1} * f.d2;
    // For protection with wis 53 and int 44 this is 53 * 100 + 3 * 5000 + 44 * 50 = 22500 over
    // 5000, which is 4.5.
    return {int64_t{wis} * f.d2 + f.k * denominator + int64_t{in} * f.d1, denominator};
}

// A value is halfway when its double is an odd integer: 22500 / 5000 doubles to 9. The test of the
// low bit holds for negative values too, as -5 & 1 is 1.
bool is_halfway(Fraction x) {
    return (2 * x.numerator) % x.denominator == 0 && ((2 * x.numerator / x.denominator) & 1) != 0;
}

// Rounds to the nearest integer and a tie to the even one, in integers only, so that no rounding
// of a real number enters the expected result.
int64_t round_exactly(Fraction x) {
    int64_t quotient = x.numerator / x.denominator;
    int64_t remainder = x.numerator % x.denominator;
    // Division truncates toward zero; this makes it a floor with a remainder of 0 or more. For
    // -12500 / 5000 the quotient goes from -2 to -3 and the remainder from -2500 to 2500. That is
    // a tie with an odd quotient, so the result is -2.
    if (remainder < 0) {
        --quotient;
        remainder += x.denominator;
    }
    if (2 * remainder > x.denominator || (2 * remainder == x.denominator && (quotient & 1) != 0)) {
        ++quotient;
    }
    return quotient;
}

// The last real of the formula, before the store.
Real final_real(int16_t wis, int16_t in, Value value) {
    // The order of the steps matters, as each may round: wis / d1 first, then k, then the quotient
    // int / d2.
    const Formula& f = formulas[value];
    Real x =
        real_add(real_divide(real_from_int16(wis), real_from_int16(f.d1)), real_from_int16(f.k));
    return real_add(x, real_divide(real_from_int16(in), real_from_int16(f.d2)));
}

// Signed distance from the halfway value, in units of x's last place.
int64_t units_from_halfway(Real x, Fraction exact) {
    // Needs an exact value that is halfway, as only then is the doubled value an integer without a
    // remainder: 4.5 is built as 9 / 2. The double must also fit an int16_t.
    Real half =
        real_divide(real_from_int16(static_cast<int16_t>(2 * exact.numerator / exact.denominator)),
                    real_from_int16(2));
    // With the sign turned, the addition below subtracts the halfway value.
    half.negative = !half.negative;
    Real difference = real_add(x, half);  // exact: the two are close
    if (difference.significand == 0) return 0;
    // Scaling by the difference of the exponents turns the significand into a count of x's last
    // places.
    auto units = static_cast<int64_t>(
        std::ldexp(static_cast<double>(difference.significand), difference.exponent - x.exponent));
    return difference.negative ? -units : units;
}

#if FLT_EVAL_METHOD == 0
// The same steps with 53-bit significands. It is compiled only where double expressions are
// evaluated in double, as a wider evaluation would not show the effect of 53 bits. The volatile
// variables send every step through memory.
int64_t evaluate_in_double(int16_t wis, int16_t in, Value value) {
    const Formula& f = formulas[value];
    volatile double x = wis;
    x = x / f.d1;
    x = x + f.k;
    volatile double y = in;
    y = y / f.d2;
    x = x + y;
    return std::lrint(x);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The x87 unit at its default 64-bit precision, every step through memory.
long double evaluate_on_x87(int16_t wis, int16_t in, Value value) {
    // Stops the build where long double is not the 64-bit significand format, as the comparison in
    // last places relies on it.
    static_assert(std::numeric_limits<long double>::digits == 64);
    const Formula& f = formulas[value];
    volatile long double x = wis;
    x = x / f.d1;
    x = x + f.k;
    volatile long double y = in;
    y = y / f.d2;
    x = x + y;
    return x;
}
#endif

// Literal results, with the extremes of int16_t among them. For wis 25 and int 0, protection is
// 3.5 and goes to 4; for wis -25 it is 2.5 and goes to 2. The total adds the rounded values, 4 + 6
// + 12 = 22, without earthen_strength.
TEST(DerivedValues, EdgeCases) {
    struct Case {
        int16_t wis;
        int16_t in;
        DerivedValues expected;  // protection, barrier, stone, earthen_strength, total_ac
    };
    const Case cases[] = {
        {0, 0, {3, 5, 10, 10, 18}},
        {25, 0, {4, 6, 12, 12, 22}},
        {75, 0, {4, 8, 16, 15, 28}},
        {-25, 0, {2, 4, 8, 8, 14}},
        {0, 25, {3, 6, 11, 11, 20}},
        {6, 2, {3, 5, 11, 10, 19}},
        {61, 28, {5, 8, 16, 15, 29}},
        {114, 22, {5, 10, 20, 19, 35}},
        {57, 11, {4, 7, 15, 14, 26}},
        {86, 3, {5, 9, 17, 16, 31}},
        {53, 44, {4, 8, 16, 16, 28}},
        {61, 3, {4, 8, 15, 14, 27}},
        {-24, -18, {2, 4, 7, 7, 13}},
        {-27, -14, {2, 4, 7, 8, 13}},
        {-1, -1, {3, 5, 10, 10, 18}},
        {32767, 32767, {986, 1971, 3841, 3833, 6798}},
        {-32768, -32768, {-980, -1961, -3821, -3813, -6762}},
        {-32768, 32767, {-325, -650, -1200, -536, -2175}},
        {32767, -32768, {331, 660, 1220, 556, 2211}},
    };
    for (const Case& c : cases) {
        DerivedValues got = compute_derived_values(c.wis, c.in);
        SCOPED_TRACE(testing::Message() << "wis " << c.wis << ", int " << c.in);
        EXPECT_EQ(got.protection, c.expected.protection);
        EXPECT_EQ(got.barrier, c.expected.barrier);
        EXPECT_EQ(got.stone, c.expected.stone);
        EXPECT_EQ(got.earthen_strength, c.expected.earthen_strength);
        EXPECT_EQ(got.total_ac, c.expected.total_ac);
    }
}

// Pairs whose exact value lies halfway between two integers: the rounding of
// every step decides the result.
TEST(DerivedValues, HalfwayPairsFollowTheRoundingOfEveryStep) {
    struct Case {
        Value value;
        int16_t wis;
        int16_t in;
        int16_t expected;
        // Zero is a true tie and goes to the even integer; otherwise the sign decides. Protection
        // for 61 and 28 is exactly 4.5 but ends one place above it, so the result is 5 where exact
        // rounding gives 4. Large counts come from cancellation: one last place of 12652 / 50 + 3,
        // about 256, is 512 places of the final -0.5.
        int64_t units;        // of x from the halfway value, in its last place
        bool exact_differs;   // rounding the exact value gives another integer
        bool double_differs;  // so does an evaluation with 53-bit significands
    };
    const Case cases[] = {
        {protection, 53, 44, 4, 0, false, true},
        {protection, 61, 28, 5, 1, true, true},
        {protection, 114, 22, 5, -1, true, false},
        {protection, -118, 86, 2, 1, false, false},
        {protection, -120, -10, 0, -3, false, true},
        {protection, -120, 90, 1, -1, true, true},
        {protection, -115, -120, 0, 0, false, false},
        {protection, -120, -110, -1, -2, true, true},
        {protection, 12652, -25654, -1, -512, true, false},
        {barrier, 61, 3, 8, 0, false, true},
        {barrier, 57, 11, 7, -1, true, false},
        {barrier, 86, 3, 9, 1, true, true},
        {barrier, -115, 105, 2, 0, false, true},
        {barrier, 18, -111, 4, 1, false, true},
        {barrier, 12677, -25629, -1, -1024, true, false},
        {barrier, -118, -39, 0, 8, false, false},
        {earthen_strength, 6, 2, 10, 0, false, false},
        {earthen_strength, -24, -18, 7, -1, true, true},
        {earthen_strength, -27, -14, 8, 0, false, true},
        {earthen_strength, -108, 14, 4, 1, false, false},
        {earthen_strength, -117, -34, 0, -8, false, true},
        {earthen_strength, -15507, 20466, -1, -1024, true, true},
        {earthen_strength, -114, -78, -2, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "value " << c.value << ", wis " << c.wis << ", int " << c.in);
        Fraction exact = exact_value(c.wis, c.in, c.value);
        // Ends the test on a wrong table row, since units_from_halfway has no meaning for other
        // values.
        ASSERT_TRUE(is_halfway(exact));
        EXPECT_EQ(field(compute_derived_values(c.wis, c.in), c.value), c.expected);
        EXPECT_EQ(units_from_halfway(final_real(c.wis, c.in, c.value), exact), c.units);
        EXPECT_EQ(round_exactly(exact) != c.expected, c.exact_differs);
#if FLT_EVAL_METHOD == 0
        EXPECT_EQ(evaluate_in_double(c.wis, c.in, c.value) != c.expected, c.double_differs);
#endif
#if defined(__x86_64__) || defined(__i386__)
        long double x87 = evaluate_on_x87(c.wis, c.in, c.value);
        EXPECT_EQ(std::lrint(x87), c.expected);
        // This quotient is exact, as a halfway value such as 4.5 needs few bits.
        long double halfway = static_cast<long double>(exact.numerator) / exact.denominator;
        // The divisor is one last place of a 64-bit significand: for a value near 4.5, ilogb is 2
        // and the place is 2 to the power -61.
        EXPECT_EQ((x87 - halfway) / std::ldexp(1.0L, std::ilogb(x87) - 63),
                  static_cast<long double>(c.units));
#endif
    }
}

// Away from halfway values every result is the exact value rounded; stone
// never meets one; the total is the sum of three.
TEST(DerivedValues, GridOfPairsMatchesExactRounding) {
    std::vector<int16_t> scores;
    // The loop variable is an int, as an int16_t could not pass 32767 to end the loop. The last
    // step lands on 32384, so 32767 is added below.
    for (int s = -32768; s <= 32767; s += 509) scores.push_back(static_cast<int16_t>(s));
    for (int s = -130; s <= 130; ++s) scores.push_back(static_cast<int16_t>(s));
    scores.push_back(32767);
    for (int16_t wis : scores) {
        for (int16_t in : scores) {
            DerivedValues values = compute_derived_values(wis, in);
            for (Value value : {protection, barrier, stone, earthen_strength}) {
                Fraction exact = exact_value(wis, in, value);
                int16_t got = field(values, value);
                if (is_halfway(exact)) {
                    // The denominator of stone is 13 * 25 = 325, an odd number. If it divides
                    // twice the numerator it divides the numerator too, and the value is a whole
                    // number.
                    ASSERT_NE(value, stone);
                } else {
                    ASSERT_EQ(got, round_exactly(exact))
                        << "value " << value << ", wis " << wis << ", int " << in;
                }
#if defined(__x86_64__) || defined(__i386__)
                // Halfway pairs are compared here as well, so on x86 they are checked although
                // exact rounding cannot judge them.
                ASSERT_EQ(got, std::lrint(evaluate_on_x87(wis, in, value)))
                    << "value " << value << ", wis " << wis << ", int " << in;
#endif
            }
            ASSERT_EQ(values.total_ac, values.protection + values.barrier + values.stone);
        }
    }
}

TEST(DerivedValues, RoundToInt16IsTheStore) {
    Real three_and_a_half = real_divide(real_from_int16(7), real_from_int16(2));
    EXPECT_EQ(round_to_int16(three_and_a_half), 4);
    Real minus_two_and_a_half = real_divide(real_from_int16(-5), real_from_int16(2));
    EXPECT_EQ(round_to_int16(minus_two_and_a_half), -2);
    // 32767.5 is a tie whose even neighbour is 32768, one more than an int16_t holds.
    Real beyond =
        real_add(real_from_int16(32767), real_divide(real_from_int16(1), real_from_int16(2)));
    EXPECT_THROW(round_to_int16(beyond), RealFaultRaised);
}

}  // namespace
}  // namespace vorline
