// The keyboard of the page. Every wait returns to the browser's event loop
// (Asyncify) until the page has a key or the time is up.
#include "platform/browser/browser_keyboard.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/browser/browser_key_events.h"
#include "platform/host.h"
#include "platform/host_draw.h"
#include "platform/machine/typed_text.h"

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

// Pasted texts not yet typed, in the order of their places in the page's
// queue of keys, each text in memory of its own. In C's memory, not a
// container's: with exceptions on in the page's build, a container's growth
// costs kilobytes of code.
struct PastedTexts {
    TypedText* texts = nullptr;
    size_t count = 0;
    size_t room = 0;
    char32_t* incoming = nullptr;  // being written by the page
};
PastedTexts pasted;

// The console's last offer, for the page at the next wait.
TypedLine typed_line;

void forget_pasted() {
    for (size_t i = 0; i < pasted.count; ++i) {
        std::free(const_cast<char32_t*>(pasted.texts[i].text.data()));
    }
    pasted.count = 0;
}

bool add_pasted(const TypedText& text) {
    PastedTexts& p = pasted;
    if (p.count == p.room) {
        size_t room = p.room == 0 ? 4 : p.room * 2;
        void* grown = std::realloc(p.texts, room * sizeof(TypedText));
        if (grown == nullptr) return false;
        p.texts = static_cast<TypedText*>(grown);
        p.room = room;
    }
    p.texts[p.count++] = text;
    return true;
}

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
// Typed characters are read by vorline_typed_character_key. Pasted text is
// handed over whole, as code points, and typed by vorline_pasted_key.
EM_JS(void, page_take_key_reader, (char* code, int code_size, char32_t* key, int key_size), {
    const read = Module['_vorline_key_for_event'];
    const typed = Module['_vorline_typed_character_key'];
    const paste = (text) => {
        const at = Module['_vorline_paste_room'](text.length) >> 2;
        if (at === 0) return false;
        let length = 0;
        for (const c of text) HEAPU32[at + length++] = c.codePointAt(0);
        return Module['_vorline_paste_taken'](length) !== 0;
    };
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
    }, paste, Module['_vorline_pasted_key']);
});
// clang-format on

PcKey pc_key(PageKey key) {
    if (key < 0) return key_events_pc_key_for_character(static_cast<char32_t>(-key));
    return {static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>((key >> 8) & 0xFF)};
}

int key_code(PcKey key) {
    return (key.scan << 8) | key.character;
}

}  // namespace

// flags and the answer: page_flags and page_answer.
extern "C" EMSCRIPTEN_KEEPALIVE int vorline_key_for_event(int code_length, int key_length,
                                                          int flags) {
    BrowserKeyEvent event;
    event.code = {fields.code, static_cast<size_t>(code_length)};
    event.key = {fields.key, static_cast<size_t>(key_length)};
    auto flag_bits = static_cast<uint32_t>(flags);
    event.modifiers = flag_bits & page_flags::modifiers;
    event.repeat = (flag_bits & page_flags::repeat) != 0;
    event.is_composing = (flag_bits & page_flags::is_composing) != 0;
    PcKey key;
    BrowserKeyResult result = key_events_pc_key(event, key);
    auto answer = static_cast<uint32_t>(result) << page_answer::kind_shift;
    if (result != BrowserKeyResult::browser) answer |= static_cast<uint32_t>(key_code(key));
    if (key_events_start_again(event)) answer |= page_answer::starts_again;
    return static_cast<int>(answer);
}

// Room for a pasted text of length UTF-16 units (as many code points at
// most); null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE char32_t* vorline_paste_room(int length) {
    std::free(pasted.incoming);
    pasted.incoming = static_cast<char32_t*>(std::malloc(static_cast<size_t>(length) * 4 + 4));
    return pasted.incoming;
}

// The text, length code points, written: it follows the texts not yet
// typed. False, and forgotten, when it gives no key.
extern "C" EMSCRIPTEN_KEEPALIVE int vorline_paste_taken(int length) {
    TypedText text{{pasted.incoming, static_cast<size_t>(length)}};
    if (!typed_text_start(text) || !add_pasted(text)) return 0;
    pasted.incoming = nullptr;
    return 1;
}

// The next key of the oldest pasted text; page_answer::more_keys while it
// has more.
extern "C" EMSCRIPTEN_KEEPALIVE int vorline_pasted_key() {
    TypedText& text = pasted.texts[0];
    auto answer =
        static_cast<uint32_t>(key_code(typed_text_next(text, key_events_pc_key_for_character)));
    if (typed_text_waiting(text)) return static_cast<int>(answer | page_answer::more_keys);
    std::free(const_cast<char32_t*>(text.text.data()));
    --pasted.count;
    std::memmove(pasted.texts, pasted.texts + 1, pasted.count * sizeof(TypedText));
    return static_cast<int>(answer);
}

// The PC key (scan << 8) | character for a character typed without a key.
extern "C" EMSCRIPTEN_KEEPALIVE int vorline_typed_character_key(int code_point) {
    return key_code(key_events_pc_key_for_character(static_cast<char32_t>(code_point)));
}

void keyboard_start() {
    page_take_key_reader(fields.code, sizeof fields.code, fields.key,
                         sizeof fields.key / sizeof fields.key[0]);
}

void host_offer_typed_line(const TypedLine& line) {
    typed_line = line;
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
    forget_pasted();
}

void host_pause_discarding_keys(int milliseconds) {
    screen_present();
    page_sleep(milliseconds > 0 ? milliseconds : 0);
    host_flush_keys();
}

}  // namespace vorline
