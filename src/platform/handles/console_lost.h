// The way out when the keyboard or the screen has gone away, for the hosts
// on a real console: the upper layer's handler once, then the host's end.
#pragma once

namespace vorline {

[[noreturn]] void console_lost();

}  // namespace vorline
