// The program: starts it, hands it keys and takes its frames. The C++ host
// (src/platform/browser/) calls the page object; key events are read by the
// host too, so the page holds no PC key of its own.
import { draw, takeGlyphs, hasGlyphs } from './screen.js';
import { ringBell } from './bell.js';

const screen = document.getElementById('screen');
const status = document.getElementById('status');
const restartButton = document.getElementById('restart');
const failure = document.getElementById('failure');

// Keys waiting for the program, in order: a PC key as (scan << 8) |
// character, a character typed without a key as -code_point for the host to
// look up, or pasted text ({ text, at, run }: run counts the characters since
// the last line break or Tab), which becomes keys as the program reads them.
const queue = [];
let queueHead = 0;
let wakeProgram = null;  // resolves the program's wait for a key
let ended = false;
let compiledModule = null;
// The host's reading of key events and typed characters: from the program
// last started, which stays loaded while a fresh one starts.
let readKey = null;
let typedKey = null;
// Keys read in one go before the browser gets its event loop back, so that
// a long paste never holds up the frames.
const sliceMilliseconds = 8;
let sliceStart = 0;
const nextTask = new MessageChannel();
const afterTask = [];
nextTask.port1.onmessage = () => afterTask.shift()();

// An entry holds 255 characters, and characters typed ahead go in by
// groups of 16 (line_entry.cpp): within the first 16 groups of a line one
// is refused, and from then on every whole group is refused too, the line
// as it was. So of a paste's line past 17 groups only the last part group
// is handed over after them: the screen ends as with every key (with fewer
// bells).
const groupSize = 16;
const decidingKeys = 17 * groupSize;

// The line being typed as the host hands it at each wait: the heap, where
// its code page 437 codes start, their count and the cursor; null at a
// wait that is no entry.
let typedLine = null;

const apple = /^(Mac|iPhone|iPad|iPod)/.test(navigator.platform || '');

// The answers of vorline_key_for_event (browser_keyboard.cpp).
export const Kind = { browser: 0, key: 1, paste: 2, copy: 3 };

// What the host makes of a key event's fields: { kind, key, startsAgain }.
export function readEvent(event) {
  if (readKey === null) return { kind: Kind.browser, key: 0, startsAgain: event.key === 'Enter' && !event.repeat };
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

// Whether the PC enters the character typed without a key (a code page 437
// character it takes as typed).
export function entersCharacter(character) {
  if (typedKey === null) return false;
  const key = typedKey(character.codePointAt(0));
  return (key & 0xFF) !== 0;
}

const waiting = () => queueHead < queue.length;

// Whether the program waits for a key with none left to take, or has ended.
export const idle = () => ended || (wakeProgram !== null && !waiting());
export const hasEnded = () => ended;

function forgetKeys() {
  queue.length = 0;
  queueHead = 0;
}

function wake() {
  if (wakeProgram === null || !waiting()) return;
  const resolve = wakeProgram;
  wakeProgram = null;
  screen.dataset.state = 'running';
  sliceStart = performance.now();
  resolve(takeKey());
}

export function pushKey(key) {
  if (ended || key === null) return;
  queue.push(key);
  wake();
}

// Past the whole groups of a long line that would be refused, to the last
// part group of the line (a Tab or a line break ends it).
function skipRefusedGroups(t) {
  const ends = /[\t\r\n]/g;
  ends.lastIndex = t.at;
  const found = ends.exec(t.text);
  const end = found ? found.index : t.text.length;
  const isKey = (unit) => unit >= 0x20 && !(unit >= 0xDC00 && unit <= 0xDFFF);
  let count = 0;
  for (let i = t.at; i < end; i++) if (isKey(t.text.charCodeAt(i))) count++;
  let keep = count % groupSize;
  let at = end;
  while (keep > 0) {
    at--;
    if (isKey(t.text.charCodeAt(at))) keep--;
  }
  t.at = at;
}

// Past what gives no key: control codes, the refused groups of a long line.
function skipToKey(t) {
  if (t.run === decidingKeys) {
    skipRefusedGroups(t);
    t.run++;
  }
  while (t.at < t.text.length) {
    const unit = t.text.charCodeAt(t.at);
    if (unit >= 0x20 || unit === 0x09 || unit === 0x0D || unit === 0x0A) return;
    t.at++;
  }
}

// The next key of pasted text that skipToKey has left at a key.
function keyOfText(t) {
  const codePoint = t.text.codePointAt(t.at);
  t.at += codePoint > 0xFFFF ? 2 : 1;
  let key;
  if (codePoint === 0x0D || codePoint === 0x0A) {
    if (codePoint === 0x0D && t.text.charCodeAt(t.at) === 0x0A) t.at++;
    t.run = 0;
    key = keyNamed('Enter', 'Enter');
  } else if (codePoint === 0x09) {
    t.run = 0;  // a Tab places the group before it
    key = keyNamed('Tab', 'Tab');
  } else {
    t.run++;
    key = -codePoint;
  }
  skipToKey(t);
  return key;
}

function takeKey() {
  const item = queue[queueHead];
  let key = item;
  if (typeof item === 'object') {
    key = keyOfText(item);
    if (item.at < item.text.length) return key;
  }
  queueHead++;
  if (queueHead === queue.length) forgetKeys();
  return key;
}

// Text typed as keys: a paste, dictation, an input method's or a device
// keyboard's characters.
export function typeText(text) {
  if (ended) return;
  const t = { text, at: 0, run: 0 };
  skipToKey(t);
  if (t.at === text.length) return;
  queue.push(t);
  wake();
}

// While keys wait, the frames the program presents are drawn once a slice
// (the rows scrolled in between added up), the last before every wait.
let pendingFrame = null;
function drawPending() {
  if (pendingFrame === null) return;
  const [heapOf, ...frame] = pendingFrame;
  pendingFrame = null;
  draw(heapOf(), ...frame);
}

// What the C++ host calls.
const page = {
  keyWaiting: waiting,
  nextKey() {
    if (waiting()) {
      if (performance.now() - sliceStart < sliceMilliseconds) return Promise.resolve(takeKey());
      // The browser draws and takes input between slices.
      drawPending();
      return new Promise((resolve) => {
        afterTask.push(() => {
          sliceStart = performance.now();
          if (waiting()) resolve(takeKey()); else { wakeProgram = resolve; wait(); }
        });
        nextTask.port2.postMessage(0);
      });
    }
    return new Promise((resolve) => { wakeProgram = resolve; wait(); });
  },
  flushKeys: forgetKeys,
  present(heapOf, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled, bell) {
    const before = pendingFrame === null ? 0 : pendingFrame[8];
    pendingFrame = [heapOf, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled + before];
    if (!waiting()) drawPending();
    if (bell) ringBell();
  },
  typedLine(heapOf, characters, length, cursor) {
    typedLine = length < 0 ? null : { heapOf, characters, length, cursor };
  },
  sleep(milliseconds) {
    drawPending();
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
  },
  no87Setting: () => new URLSearchParams(window.location.search).get('NO87'),
  takeKeyReader(typed, read) { typedKey = typed; readKey = read; },
  programEnded() {
    drawPending();
    ended = true;
    wakeProgram = null;
    forgetKeys();
    screen.dataset.state = 'ended';
    status.hidden = false;
    restartButton.focus({ preventScroll: true });
  },
};

// The wait's detail: the line being typed ({ codes, cursor }) or null.
function wait() {
  drawPending();
  screen.dataset.state = 'waiting';
  const t = typedLine;
  const line = t === null ? null
    : { codes: t.heapOf().slice(t.characters, t.characters + t.length), cursor: t.cursor };
  screen.dispatchEvent(new CustomEvent('vorline-wait', { bubbles: true, detail: { line } }));
}

function showFailure(text) {
  failure.textContent = text;
  failure.hidden = false;
  screen.dataset.state = 'failed';
}

// Streaming needs the server to call it application/wasm; not every static
// host does. The index page's preload has the fetch under way already.
function compileProgram() {
  const fetched = fetch('vorline.wasm').then((r) => {
    if (!r.ok) throw new Error(`vorline.wasm: ${r.status} ${r.statusText}`);
    return r;
  });
  return WebAssembly.compileStreaming(fetched.then((r) => r.clone()))
    .catch(() => fetched.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
    .then((m) => { compiledModule = m; return m; });
}

export function start() {
  // A new version of the site may take the restart instead (offline.js).
  if (ended && !screen.dispatchEvent(new CustomEvent('vorline-restart', { cancelable: true }))) return;
  ended = false;
  forgetKeys();
  status.hidden = true;
  screen.dataset.state = 'starting';
  // The program's script (vorline.js) is a classic one: its factory is global.
  if (typeof window.createVorline !== 'function') {
    showFailure('The program could not be loaded: vorline.js is missing or broken.');
    return;
  }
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
        .catch((error) => showFailure(`The program could not be loaded: ${error.message}`));
      return {};
    },
    onRuntimeInitialized() {
      if (!hasGlyphs()) takeGlyphs((code) => this._vorline_glyph(code));
    },
  };
  window.createVorline(options);
}

window.vorlinePage = { idle };
