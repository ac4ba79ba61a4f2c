// Text that comes as input events rather than keys: a phone's or tablet's
// own keyboard through a hidden input, and on a computer dictation,
// on-screen keyboards and input methods through the screen's input.
import { keyNamed, pushKey, typeText, start, hasEnded, entersCharacter } from './bridge.js';
import { unlockAudio } from './bell.js';
import { coarse } from './layout.js';

const screen = document.getElementById('screen');
export const touchInput = document.getElementById('touch-input');
export const keyInput = document.getElementById('key-input');

const enter = () => keyNamed('Enter', 'Enter');
const backspace = () => keyNamed('Backspace', 'Backspace');

// Keys on the hidden input that its input events bring anyway.
export function takenByTouchInput(event) {
  if (event.key === 'Enter') {
    event.preventDefault();
    if (hasEnded()) start(); else pushKey(enter());
    return true;
  }
  if (event.key === 'Backspace' && !event.ctrlKey && !event.altKey) {
    event.preventDefault();  // no input event follows
    pushKey(backspace());
    return true;
  }
  // Characters come as input events; Unidentified is a composing keyboard.
  return event.isComposing || event.key === 'Unidentified' || event.key === 'Process' ||
    ([...event.key].length === 1 && !event.ctrlKey && !event.altKey);
}

// An input whose text is typed as keys and emptied. A composition's text is
// typed as it goes; what the PC refuses is left out and so never erased
// again, and a composition erases only what it typed itself.
function takeText(input) {
  let entered = [];  // the characters of the composition typed so far

  function takeComposed(text) {
    const now = [...text].filter(entersCharacter);
    let common = 0;
    while (common < entered.length && common < now.length && entered[common] === now[common]) common++;
    for (let i = common; i < entered.length; i++) pushKey(backspace());
    typeText(now.slice(common).join(''));
    entered = now;
  }

  // The end of a composition: the characters the PC refuses sound the bell.
  function commit(text) {
    takeComposed(text);
    typeText([...text].filter((c) => !entersCharacter(c)).join(''));
    entered = [];
    input.value = '';
  }

  input.addEventListener('beforeinput', (event) => {
    unlockAudio();
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
      case 'insertFromPaste':
      case 'insertFromDrop':
        if (event.isComposing) return;
        event.preventDefault();
        typeText(event.data !== null ? event.data : (event.dataTransfer ? event.dataTransfer.getData('text/plain') : ''));
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        event.preventDefault();
        pushKey(enter());
        break;
      case 'deleteContentBackward':
        if (event.isComposing) return;
        event.preventDefault();
        pushKey(backspace());
        break;
      default:
        if (!event.isComposing) event.preventDefault();
    }
    if (!event.isComposing) input.value = '';
  });
  input.addEventListener('input', (event) => {
    if (event.isComposing) { takeComposed(input.value); return; }
    // Whatever got through unprevented is typed once, then emptied.
    if (input.value !== '') commit(input.value);
    entered = [];
    input.value = '';
  });
  input.addEventListener('compositionend', () => commit(input.value));
}

takeText(touchInput);
takeText(keyInput);

// A tap brings up the device keyboard; a click puts the keys back on the
// screen unless it made a selection to copy.
screen.addEventListener('click', () => {
  unlockAudio();
  if (coarse.matches) touchInput.focus({ preventScroll: true });
  else if (window.getSelection().isCollapsed) keyInput.focus({ preventScroll: true });
});
