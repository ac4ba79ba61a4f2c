#include "platform/handles/console_lost.h"

#include "platform/host.h"

namespace vorline {

namespace {

ConsoleLostHandler console_lost_handler = nullptr;
bool console_lost_reported = false;

}  // namespace

void host_set_console_lost_handler(ConsoleLostHandler handler) {
    console_lost_handler = handler;
}

void console_lost() {
    // The frame's way out may wait for a key again; it then ends here.
    if (console_lost_handler != nullptr && !console_lost_reported) {
        console_lost_reported = true;
        console_lost_handler();
    }
    host_terminate(0);
}

}  // namespace vorline
