// The computer's keyboard, the clipboard and the buttons under the screen.
// The host reads each keydown (browser_key_events.cpp): what it gives is the
// program's, the rest the browser's. The screen's input has the focus from
// the start; Ctrl+F6 moves between it and the buttons, which the keyboard
// then works as buttons.
import { Kind, readEvent, keyNamed, pushKey, typeText, start, hasEnded } from './bridge.js';
import { unlockAudio } from './bell.js';
import { takenByTouchInput, touchInput, keyInput } from './touch.js';
import { coarse } from './layout.js';

const restartButton = document.getElementById('restart');
const screenBox = document.getElementById('screen');
const firstButton = document.querySelector('#keys button');

// A key held down through the end goes on repeating into the fresh program:
// it takes a new press.
let freshPressNeeded = false;

const isLeavingKey = (event) => event.key === 'F6' && event.ctrlKey && !event.altKey && !event.metaKey;

export function focusScreen() {
  if (!coarse.matches) keyInput.focus({ preventScroll: true });
}

// The input takes the focus once ready has come and the program waits at
// its first prompt, the prompt then its braille label: a reader reads the
// input as it takes the focus, and Chromium's keeps what it read there
// until the input's text changes. Or at latest, if that comes first.
export function focusAtFirstPrompt(ready = Promise.resolve(), latest = new Promise(() => {})) {
  const firstWait = new Promise((resolve) => {
    screenBox.addEventListener('vorline-wait', resolve, { once: true });
  });
  Promise.all([ready, Promise.race([firstWait, latest])]).then(focusScreen);
}

function begin() {
  freshPressNeeded = true;
  focusAtFirstPrompt();
  start();
}

document.addEventListener('keydown', (event) => {
  unlockAudio();
  if (!event.repeat) freshPressNeeded = false;
  if (isLeavingKey(event)) {
    event.preventDefault();
    if (event.target === keyInput || event.target === touchInput) firstButton.focus();
    else focusScreen();
    return;
  }
  // Held down, a key neither starts the program again (Start again has the
  // focus at the end) nor goes on into the fresh one.
  const starting = event.key === 'Enter' || event.key === ' ';
  if (event.repeat && (freshPressNeeded || (hasEnded() && starting))) { event.preventDefault(); return; }
  if (event.target === touchInput && takenByTouchInput(event)) return;
  // On a button or a link the keys are the browser's: Tab, Enter, Space.
  if (event.target instanceof Element && event.target.closest('button, a')) return;
  // A screen reader's browse mode leaves the focus on the screen's text:
  // the next key brings it back to the entry, where the reader follows
  // the caret; Escape and Tab only bring it back.
  if (!hasEnded() && event.target !== keyInput && event.target !== touchInput) {
    focusScreen();
    if (event.key === 'Escape' || event.key === 'Tab') { event.preventDefault(); return; }
  }
  const read = readEvent(event);
  if (hasEnded()) {
    if (read.startsAgain) { event.preventDefault(); begin(); }
    return;
  }
  if (read.kind === Kind.browser || read.kind === Kind.paste) return;
  // Ctrl-C copies while text is selected.
  if (read.kind === Kind.copy && !window.getSelection().isCollapsed) return;
  event.preventDefault();
  pushKey(read.key);
});

document.addEventListener('paste', (event) => {
  if (hasEnded()) return;
  const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  event.preventDefault();
  typeText(text);
});

// The buttons' keys by their event fields.
const buttonKeys = {
  keyLabels: ['KeyT', 't', { ctrl: true }], ctrlBreak: ['Pause', 'Cancel', { ctrl: true }],
  escape: ['Escape', 'Escape'], insert: ['Insert', 'Insert'], left: ['ArrowLeft', 'ArrowLeft'],
  right: ['ArrowRight', 'ArrowRight'], home: ['Home', 'Home'], end: ['End', 'End'],
  del: ['Delete', 'Delete'], tab: ['Tab', 'Tab'],
};

// The buttons act on release and leave the focus alone when pressed with a
// pointer; from the keyboard they act on Enter or Space.
for (const button of document.querySelectorAll('[data-key]')) {
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    unlockAudio();
    pushKey(keyNamed(...buttonKeys[button.dataset.key]));
  });
}

restartButton.addEventListener('click', () => { if (hasEnded()) begin(); });
