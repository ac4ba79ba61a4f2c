// The line being typed, as the console keeps it at each wait for a key: a
// host whose screen reader reviews the entry in a field of its own shows it
// there, so that no host works it out again from the cells.
#pragma once

#include <cstdint>

namespace vorline {

struct TypedLine {
    bool open = false;  // an entry waits for a key
    const uint8_t* characters = nullptr;
    int length = 0;
    int cursor = 0;  // 0 to length
};

inline TypedLine typed_line;

}  // namespace vorline
