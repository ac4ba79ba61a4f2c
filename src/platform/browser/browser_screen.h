// The browser host's screen, shared by its files.
#pragma once

namespace vorline {

// The screen the page shows, its cursor, and the scrolls the page is told of.
void browser_screen_start();

}  // namespace vorline
