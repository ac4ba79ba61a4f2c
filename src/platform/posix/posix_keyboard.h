// The keyboard, for the start.
#pragma once

namespace vorline {

void keyboard_start();

}  // namespace vorline
