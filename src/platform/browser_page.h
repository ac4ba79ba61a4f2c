// The calls between the browser host and the page's script (web/page.js).
// The page keeps everything that is the browser's: the drawing, the keys, the
// sound, the timers and the end.
#pragma once

#include <cstdint>

namespace vorline {

// The page's key for a key press: a PC key as (scan << 8) | character, or,
// below zero, a typed character by its Unicode code point (-code_point) that
// the host still has to find in the PC character set.
using PageKey = int32_t;

}  // namespace vorline
