// The browser host's keyboard, for its other files.
#pragma once

namespace vorline {

// Hands the page the host's reading of its key events.
void keyboard_start();

}  // namespace vorline
