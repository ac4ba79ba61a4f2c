// A PC key as "CC SS" (character, scan code in hex), for test messages.
#pragma once

#include <cstdio>
#include <string>

#include "platform/machine/pc_key.h"

namespace vorline {

inline std::string hex(PcKey key) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X", key.character, key.scan);
    return text;
}

}  // namespace vorline
