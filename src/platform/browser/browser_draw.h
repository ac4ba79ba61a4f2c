// The browser host's screen, shared by its files.
#pragma once

namespace vorline {

// The screen the page shows, its cursor, and the scrolls the page is told of.
void browser_screen_start();
// Shows text_screen now: before every wait and at the end.
void screen_present();

}  // namespace vorline
