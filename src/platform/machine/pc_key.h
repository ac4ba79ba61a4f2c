#pragma once

#include <cstdint>

namespace vorline {

// A key as the PC keyboard BIOS gives it.
struct PcKey {
    uint8_t character = 0;
    uint8_t scan = 0;
    friend bool operator==(PcKey, PcKey) = default;
};

}  // namespace vorline
