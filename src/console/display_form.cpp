#include <cstdint>

#include "console/screen_output.h"

namespace vorline {

DisplayForm display_form(int16_t value) {
    // Widened first, so that -32768 has a magnitude like any other value.
    int32_t wide = value;
    uint32_t magnitude = static_cast<uint32_t>(wide < 0 ? -wide : wide);

    char digits[5];
    int count = 0;
    do {
        digits[sizeof digits - 1 - count] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++count;
    } while (magnitude != 0);

    DisplayForm form{};
    form.characters[0] = wide < 0 ? '-' : ' ';
    for (int i = 0; i < count; ++i) {
        form.characters[1 + i] = digits[sizeof digits - count + i];
    }
    form.characters[1 + count] = ' ';
    form.length = static_cast<uint8_t>(count + 2);
    return form;
}

}  // namespace vorline
