// The keyboard of the page. Every wait returns to the browser's event loop
// (Asyncify) until the page has a key or the time is up.
#include "platform/browser/browser_keyboard.h"

#include <emscripten.h>

#include "platform/browser/browser_key_events.h"
#include "platform/browser/browser_screen.h"
#include "platform/host.h"
#include "platform/machine/typed_line.h"

namespace vorline {

namespace {

// The page's key for a key press (web/modules/bridge.js): a PC key as
// (scan << 8) | character, or, below zero, a typed character by its Unicode
// code point.
using PageKey = int32_t;

// The fields of the keydown being read, written by the page.
struct KeyFields {
    char code[32];
    char32_t key[16];
};
KeyFields fields;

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

// The line being typed at this wait, for the page's field that a screen
// reader reviews; length -1 when no entry waits.
EM_JS(void, page_typed_line, (const uint8_t* characters, int length, int cursor), {
    Module.page.typedLine(() => HEAPU8, characters, length, cursor);
});

EM_ASYNC_JS(void, page_sleep, (int milliseconds), {
    await Module.page.sleep(milliseconds);
});

// The page's keydowns are read here: their code (ASCII) and key (as code
// points) go into the fields, the answer comes from vorline_key_for_event.
// Typed characters are read by vorline_typed_character_key.
EM_JS(void, page_take_key_reader, (char* code, int code_size, char32_t* key, int key_size), {
    const read = Module['_vorline_key_for_event'];
    const typed = Module['_vorline_typed_character_key'];
    Module.page.takeKeyReader(typed, (codeText, keyText, flags) => {
        let codeLength = 0;
        for (; codeLength < codeText.length && codeLength < code_size; codeLength++) {
            HEAPU8[code + codeLength] = codeText.charCodeAt(codeLength) & 0x7F;
        }
        let keyLength = 0;
        for (const c of keyText) {
            if (keyLength === key_size) break;
            HEAPU32[(key >> 2) + keyLength++] = c.codePointAt(0);
        }
        return read(codeLength, keyLength, flags);
    });
});
// clang-format on

PcKey pc_key(PageKey key) {
    if (key < 0) return pc_key_for_typed_character(static_cast<char32_t>(-key));
    return {static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>((key >> 8) & 0xFF)};
}

}  // namespace

// flags: the modifiers (browser_modifiers), then repeat (40h) and
// isComposing (80h). Gives the PC key in the low 16 bits, the
// BrowserKeyResult above them and, in bit 18, whether the key starts the
// program again after its end.
extern "C" EMSCRIPTEN_KEEPALIVE int vorline_key_for_event(int code_length, int key_length,
                                                          int flags) {
    BrowserKeyEvent event;
    event.code = {fields.code, static_cast<size_t>(code_length)};
    event.key = {fields.key, static_cast<size_t>(key_length)};
    event.modifiers = static_cast<uint32_t>(flags) & 0x3F;
    event.repeat = (flags & 0x40) != 0;
    event.is_composing = (flags & 0x80) != 0;
    PcKey key;
    BrowserKeyResult result = pc_key_for_browser_event(event, key);
    int answer = static_cast<int>(result) << 16;
    if (result != BrowserKeyResult::browser) answer |= (key.scan << 8) | key.character;
    if (starts_again(event)) answer |= 1 << 18;
    return answer;
}

// The PC key (scan << 8) | character for a character typed without a key.
extern "C" EMSCRIPTEN_KEEPALIVE int vorline_typed_character_key(int code_point) {
    PcKey key = pc_key_for_typed_character(static_cast<char32_t>(code_point));
    return (key.scan << 8) | key.character;
}

void browser_keyboard_start() {
    page_take_key_reader(fields.code, sizeof fields.code, fields.key,
                         sizeof fields.key / sizeof fields.key[0]);
}

bool host_key_waiting() {
    return page_key_waiting() != 0;
}

PcKey host_read_key() {
    screen_present();
    const TypedLine& line = typed_line;
    page_typed_line(line.characters, line.open ? line.length : -1, line.cursor);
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
