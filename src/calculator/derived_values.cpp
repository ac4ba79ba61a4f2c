#include "calculator/derived_values.h"

namespace vorline {

namespace {

// The constants of one formula: wis_score / d1 + k + int_score / d2. They
// are small integers, exact as reals.
struct Formula {
    int16_t d1;
    int16_t k;
    int16_t d2;
};

constexpr Formula protection_formula{50, 3, 100};
constexpr Formula barrier_formula{25, 5, 50};
constexpr Formula stone_formula{13, 10, 25};
constexpr Formula earthen_strength_formula{15, 10, 20};

// Every step rounds to 64 bits; in halfway cases the order of the steps
// decides the result, so it must stay exactly this.
int16_t compute_value(int16_t wis_score, int16_t int_score, const Formula& formula) {
    // The exact value is n / d. Unless it is a tie it lies at least 1/(2d)
    // (above 1/10000) from the nearest half, and the four rounded steps stray
    // from it by less than 2^-50: both round to the same integer, found here
    // in integers. A tie needs the steps themselves.
    const int32_t d = int32_t{formula.d1} * formula.d2;
    const int32_t n =
        int32_t{wis_score} * formula.d2 + int32_t{formula.k} * d + int32_t{int_score} * formula.d1;
    const int32_t above_half = 2 * n + d;  // (value + 1/2) * 2d
    if (above_half % (2 * d) != 0) {
        int32_t rounded = above_half / (2 * d);
        if (above_half % (2 * d) < 0) --rounded;  // towards minus infinity
        return static_cast<int16_t>(rounded);
    }
    Real x = real_from_int16(wis_score);
    x = real_divide(x, real_from_int16(formula.d1));
    x = real_add(x, real_from_int16(formula.k));
    Real y = real_from_int16(int_score);
    y = real_divide(y, real_from_int16(formula.d2));
    x = real_add(x, y);
    return round_to_int16(x);
}

}  // namespace

int16_t round_to_int16(Real x) {
    return real_store_int16(x);
}

DerivedValues compute_derived_values(int16_t wis_score, int16_t int_score) {
    DerivedValues values{};
    values.protection = compute_value(wis_score, int_score, protection_formula);
    values.barrier = compute_value(wis_score, int_score, barrier_formula);
    values.stone = compute_value(wis_score, int_score, stone_formula);
    values.earthen_strength = compute_value(wis_score, int_score, earthen_strength_formula);
    // 16-bit sums; the ranges of the three keep the total far from overflow.
    values.total_ac = static_cast<int16_t>(values.barrier + values.protection + values.stone);
    return values;
}

}  // namespace vorline
