#include <cstdint>
#include <cstring>

#include "console/screen_output.h"

namespace vorline {

namespace {

// Two digits at a time: half the divisions of one digit at a time.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

DisplayForm display_form(int16_t value) {
    // Widened first, so that -32768 has a magnitude like any other value.
    int32_t wide = value;
    uint32_t magnitude = static_cast<uint32_t>(wide < 0 ? -wide : wide);
    int count = magnitude >= 10000  ? 5
                : magnitude >= 1000 ? 4
                : magnitude >= 100  ? 3
                : magnitude >= 10   ? 2
                                    : 1;

    DisplayForm form{};
    form.characters[0] = wide < 0 ? '-' : ' ';
    char* at = form.characters + 1 + count;
    *at = ' ';
    while (magnitude >= 100) {
        at -= 2;
        std::memcpy(at, digit_pairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        std::memcpy(at - 2, digit_pairs + 2 * magnitude, 2);
    } else {
        at[-1] = static_cast<char>('0' + magnitude);
    }
    form.length = static_cast<uint8_t>(count + 2);
    return form;
}

}  // namespace vorline
