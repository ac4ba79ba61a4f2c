// The keyboard of the page. Every wait returns to the browser's event loop
// (Asyncify) until the page has a key or the time is up.
#include <emscripten.h>

#include "platform/browser/browser_screen.h"
#include "platform/host.h"
#include "platform/machine/key_characters.h"

namespace vorline {

namespace {

// The page's key for a key press (web/page.js): a PC key as
// (scan << 8) | character, or, below zero, a typed character by its Unicode
// code point, which the host looks up in the PC character set.
using PageKey = int32_t;

// clang-format off
EM_JS(int, page_key_waiting, (), {
    return Module.page.keyWaiting() ? 1 : 0;
});

EM_ASYNC_JS(int, page_next_key, (), {
    return await Module.page.nextKey();
});

EM_JS(void, page_flush_keys, (), {
    Module.page.flushKeys();
});

EM_ASYNC_JS(void, page_sleep, (int milliseconds), {
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
});
// clang-format on

PcKey pc_key(PageKey key) {
    if (key < 0) return key_for_typed_character(static_cast<uint32_t>(-key));
    return {static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>((key >> 8) & 0xFF)};
}

}  // namespace

bool host_key_waiting() {
    return page_key_waiting() != 0;
}

PcKey host_read_key() {
    screen_present();
    return pc_key(page_next_key());
}

void host_flush_keys() {
    page_flush_keys();
}

void host_pause_discarding_keys(int milliseconds) {
    screen_present();
    page_sleep(milliseconds > 0 ? milliseconds : 0);
    host_flush_keys();
}

}  // namespace vorline
