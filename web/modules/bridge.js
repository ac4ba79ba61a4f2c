// The program: starts it, hands it keys and takes its updates. The C++ host
// (src/platform/browser/) calls the page object; key events are read by the
// host too, so the page holds no PC key of its own.
import { draw, takeGlyphs, hasGlyphs } from './screen.js';
import { ringBell } from './bell.js';
// Written by the build from the host's numbers (src/platform/browser/page_codes.cpp).
import { flag, answer as answerOf, Kind } from './page_codes.js';

const screen = document.getElementById('screen');
const status = document.getElementById('status');
const restartButton = document.getElementById('restart');
const failure = document.getElementById('failure');

// Keys waiting for the program, in order: a PC key as (scan << 8) |
// character, a character typed without a key as -code_point for the host to
// look up, or pasted text: { text } until the host has it, then { next },
// the host's reader of its keys, which it types as the program reads them.
const queue = [];
let queueHead = 0;
let wakeProgram = null;  // resolves the program's wait for a key
let ended = false;
let compiledModule = null;
// The host's reading of key events and typed characters: from the program
// last started, which stays loaded while a fresh one starts.
let readKey = null;
let typedKey = null;
// The host's taking of pasted text, from the program last started only.
let pasteText = null;
// Keys read in one go before the browser gets its event loop back, so that
// a long paste never holds up the updates.
const sliceMilliseconds = 8;
let sliceStart = 0;
const nextTask = new MessageChannel();
const afterTask = [];
nextTask.port1.onmessage = () => afterTask.shift()();

// The line being typed as the host hands it at each wait: the heap, where
// its code page 437 codes start, their count and the cursor; null at a
// wait that is no entry.
let typedLine = null;

const apple = /^(Mac|iPhone|iPad|iPod)/.test(navigator.platform || '');

// The kinds of vorline_key_for_event's answers (browser_keyboard.cpp).
export { Kind };

// What the host makes of a key event's fields: { kind, key, startsAgain }.
export function readEvent(event) {
  // Before the first program nothing has ended to start again.
  if (readKey === null) return { kind: Kind.browser, key: 0, startsAgain: false };
  const state = (name) => (event.getModifierState ? event.getModifierState(name) : false);
  const flags = (event.shiftKey ? flag.shift : 0) | (event.ctrlKey ? flag.ctrl : 0) |
    (event.altKey ? flag.alt : 0) | (event.metaKey ? flag.meta : 0) |
    (state('AltGraph') ? flag.altGraph : 0) | (apple ? flag.optionTypes : 0) |
    (event.repeat ? flag.repeat : 0) | (event.isComposing ? flag.composing : 0);
  const answer = readKey(event.code || '', event.key || '', flags);
  return {
    kind: (answer >> answerOf.kindShift) & answerOf.kind,
    key: answer & answerOf.key,
    startsAgain: (answer & answerOf.startsAgain) !== 0,
  };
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
  return (key & answerOf.character) !== 0;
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

function takeKey() {
  const item = queue[queueHead];
  let key = item;
  if (typeof item === 'object') {
    const answer = item.next();
    key = answer & answerOf.key;
    if ((answer & answerOf.moreKeys) !== 0) return key;
  }
  queueHead++;
  if (queueHead === queue.length) forgetKeys();
  return key;
}

// Text typed as keys: a paste, dictation, an input method's or a device
// keyboard's characters. The host types it by the rule of every host (line
// ends, control codes, a line too long for an entry); until the program has
// started, the text waits for it.
export function typeText(text) {
  if (ended || text === '') return;
  if (pasteText === null) {
    queue.push({ text });
    return;
  }
  const next = pasteText(text);
  if (next === null) return;
  queue.push({ next });
  wake();
}

// While keys wait, the updates the program presents are drawn once a slice
// (the rows scrolled in between added up), the last before every wait.
let pendingUpdate = null;
function drawPending() {
  if (pendingUpdate === null) return;
  const [heapOf, ...update] = pendingUpdate;
  pendingUpdate = null;
  draw(heapOf(), ...update);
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
    const before = pendingUpdate === null ? 0 : pendingUpdate[8];
    pendingUpdate = [heapOf, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled + before];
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
  takeKeyReader(typed, read, paste, pasted) {
    typedKey = typed;
    readKey = read;
    pasteText = (text) => (paste(text) ? pasted : null);
    // Text pasted while the program started, handed over in its place
    // among the keys.
    const waitingKeys = queue.splice(queueHead);
    queue.length = 0;
    queueHead = 0;
    for (const item of waitingKeys) {
      if (typeof item !== 'object') queue.push(item);
      else if (pasteText(item.text) !== null) queue.push({ next: pasted });
    }
  },
  programEnded() {
    drawPending();
    ended = true;
    wakeProgram = null;
    forgetKeys();
    screen.dataset.state = 'ended';
    status.hidden = false;
    restartButton.focus({ preventScroll: true });
    screen.dispatchEvent(new CustomEvent('vorline-end', { bubbles: true }));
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
// host does. The index page's preload has the fetch under way already. The
// page in one file (vorline.html) carries the program in base64 instead: a
// page opened from disk may fetch nothing.
function compileProgram() {
  const carried = document.getElementById('program');
  if (carried) {
    const bytes = Uint8Array.from(atob(carried.textContent), (c) => c.charCodeAt(0));
    return WebAssembly.compile(bytes).then((m) => { compiledModule = m; return m; });
  }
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
  pasteText = null;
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
