// The computer's keyboard, the clipboard and the buttons under the screen.
// The host reads each keydown (browser_key_events.cpp): what it gives is the
// program's, the rest the browser's.
import { Kind, readEvent, keyNamed, pushKey, typeText, start, hasEnded } from './bridge.js';
import { unlockAudio } from './bell.js';
import { takenByTouchInput, touchInput } from './touch.js';

const restartButton = document.getElementById('restart');

document.addEventListener('keydown', (event) => {
  unlockAudio();
  if (event.target === touchInput && takenByTouchInput(event)) return;
  if (event.target === restartButton && (event.key === 'Enter' || event.key === ' ')) return;
  const read = readEvent(event);
  if (hasEnded()) {
    if (event.key === 'Enter') { event.preventDefault(); start(); }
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

// The buttons under the screen act on release and leave the focus alone.
for (const button of document.querySelectorAll('[data-key]')) {
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    unlockAudio();
    pushKey(keyNamed(...buttonKeys[button.dataset.key]));
  });
}
