// The program: starts it, hands it keys and takes its frames. The C++ host
// (src/platform/browser/) calls the page object; key events are read by the
// host too, so the page holds no PC key of its own.
import { draw, takeGlyphs, hasGlyphs } from './screen.js';
import { ringBell } from './bell.js';

const screen = document.getElementById('screen');
const status = document.getElementById('status');
const restartButton = document.getElementById('restart');
const failure = document.getElementById('failure');

// A PC key as the program takes it: (scan << 8) | character; a character
// typed without a key goes as -code_point for the host to look up.
const queue = [];
let wakeProgram = null;  // resolves the program's wait for a key
let ended = false;
let compiledModule = null;
// The host's reading of key events: from the program last started, which
// stays loaded while a fresh one starts.
let readKey = null;

const apple = /^(Mac|iPhone|iPad|iPod)/.test(navigator.platform || '');

// The answers of vorline_key_for_event (browser_keyboard.cpp).
export const Kind = { browser: 0, key: 1, paste: 2, copy: 3 };

// What the host makes of a key event's fields: { kind, key, startsAgain }.
export function readEvent(event) {
  if (readKey === null) return { kind: Kind.browser, key: 0, startsAgain: false };
  const state = (name) => (event.getModifierState ? event.getModifierState(name) : false);
  const flags = (event.shiftKey ? 0x01 : 0) | (event.ctrlKey ? 0x02 : 0) | (event.altKey ? 0x04 : 0) |
    (event.metaKey ? 0x08 : 0) | (state('AltGraph') ? 0x10 : 0) | (apple ? 0x20 : 0) |
    (event.repeat ? 0x40 : 0) | (event.isComposing ? 0x80 : 0);
  const answer = readKey(event.code || '', event.key || '', flags);
  return { kind: (answer >> 16) & 3, key: answer & 0xFFFF, startsAgain: (answer & (1 << 18)) !== 0 };
}

// The PC key of a key named by its event fields, for the buttons and the
// device keyboard's Enter and Backspace; null before the program is there.
export function keyNamed(code, key, modifiers = {}) {
  const read = readEvent({ code, key, ctrlKey: !!modifiers.ctrl, shiftKey: !!modifiers.shift });
  return read.kind === Kind.browser ? null : read.key;
}

// Whether the program waits for a key with none left to take, or has ended.
export const idle = () => ended || (wakeProgram !== null && queue.length === 0);
export const hasEnded = () => ended;

export function pushKey(key) {
  if (ended || key === null) return;
  if (wakeProgram) {
    const wake = wakeProgram;
    wakeProgram = null;
    screen.dataset.state = 'running';
    wake(key);
  } else {
    queue.push(key);
  }
}

export function typeText(text) {
  for (const c of text.replace(/\r\n/g, '\r')) {
    if (c === '\r' || c === '\n') pushKey(keyNamed('Enter', 'Enter'));
    else if (c === '\t') pushKey(keyNamed('Tab', 'Tab'));
    else if (c.codePointAt(0) >= 0x20) pushKey(-c.codePointAt(0));
  }
}

// What the C++ host calls.
const page = {
  keyWaiting: () => queue.length > 0,
  nextKey() {
    if (queue.length > 0) return Promise.resolve(queue.shift());
    return new Promise((resolve) => {
      wakeProgram = resolve;
      screen.dataset.state = 'waiting';
      screen.dispatchEvent(new CustomEvent('vorline-wait', { bubbles: true }));
    });
  },
  flushKeys() { queue.length = 0; },
  present(heap, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled, bell) {
    draw(heap, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled);
    if (bell) ringBell();
  },
  no87Setting: () => new URLSearchParams(window.location.search).get('NO87'),
  takeKeyReader(read) { readKey = read; },
  programEnded() {
    ended = true;
    wakeProgram = null;
    queue.length = 0;
    screen.dataset.state = 'ended';
    status.hidden = false;
    restartButton.focus({ preventScroll: true });
  },
};

// Streaming needs the server to call it application/wasm; not every static
// host does.
function compileProgram() {
  const fetched = fetch('vorline.wasm');
  return WebAssembly.compileStreaming(fetched.then((r) => r.clone()))
    .catch(() => fetched.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
    .then((m) => { compiledModule = m; return m; });
}

export function start() {
  ended = false;
  queue.length = 0;
  status.hidden = true;
  screen.dataset.state = 'starting';
  const options = {
    page,
    noExitRuntime: true,
    print: () => {},
    printErr: (text) => console.warn(text),
    // A restart reuses the compiled code; only the program's state is new.
    instantiateWasm(imports, done) {
      const compiled = compiledModule ? Promise.resolve(compiledModule) : compileProgram();
      compiled.then((m) => WebAssembly.instantiate(m, imports))
        .then((i) => done(i, compiledModule))
        .catch((error) => {
          failure.textContent = `The program could not be loaded: ${error.message}`;
          failure.hidden = false;
        });
      return {};
    },
    onRuntimeInitialized() {
      if (!hasGlyphs()) takeGlyphs((code) => this._vorline_glyph(code));
    },
  };
  // The program's script (vorline.js) is a classic one: its factory is global.
  window.createVorline(options);
}

restartButton.addEventListener('click', () => { if (ended) start(); });

window.vorlinePage = { idle };
