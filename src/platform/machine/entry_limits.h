// The limits of a typed line: what the console's line entry keeps, and what
// a host that types text without key presses needs to know of it.
#pragma once

namespace vorline {

// An entry holds 255 characters.
inline constexpr int entry_capacity = 255;
// Characters typed ahead go in by groups of 16.
inline constexpr int typeahead_capacity = 16;

}  // namespace vorline
