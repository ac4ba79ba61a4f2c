// The four derived values, their total and the result rows.
#pragma once

#include <cstdint>

#include "platform/machine/real_number.h"

namespace vorline {

struct DerivedValues {
    int16_t protection;
    int16_t barrier;
    int16_t stone;
    int16_t earthen_strength;
    int16_t total_ac;
};

int16_t round_to_int16(Real x);
DerivedValues compute_derived_values(int16_t wis_score, int16_t int_score);
void print_results(const DerivedValues& values);

}  // namespace vorline
