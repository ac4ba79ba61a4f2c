// What each host's drawing (its <host>_draw.cpp) gives the host's other
// parts, on every host alike; nothing above the seam sees it.
#pragma once

namespace vorline {

// Takes the screen over at start: its size, its cursor, its listener.
void draw_start();
// Shows text_screen now: before every wait and at the end.
void screen_present();

}  // namespace vorline
