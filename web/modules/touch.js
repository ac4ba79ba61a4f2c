// A phone or tablet: the device's own keyboard through a hidden input, whose
// input events are typed as keys.
import { keyNamed, pushKey, typeText, start, hasEnded } from './bridge.js';
import { unlockAudio } from './bell.js';
import { coarse } from './layout.js';

const screen = document.getElementById('screen');
export const touchInput = document.getElementById('touch-input');

const enter = () => keyNamed('Enter', 'Enter');
const backspace = () => keyNamed('Backspace', 'Backspace');

// Text from the device keyboard: what a composition has put in so far.
let composed = '';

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

function takeComposed(text) {
  let common = 0;
  while (common < composed.length && common < text.length && composed[common] === text[common]) common++;
  for (let i = common; i < composed.length; i++) pushKey(backspace());
  typeText(text.slice(common));
  composed = text;
}

touchInput.addEventListener('beforeinput', (event) => {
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
  if (!event.isComposing) touchInput.value = '';
});
touchInput.addEventListener('input', (event) => {
  if (event.isComposing) { takeComposed(touchInput.value); return; }
  // Whatever got through unprevented is typed once, then emptied.
  if (touchInput.value !== '') typeText(touchInput.value.slice(composed.length));
  composed = '';
  touchInput.value = '';
});
touchInput.addEventListener('compositionend', () => {
  takeComposed(touchInput.value);
  composed = '';
  touchInput.value = '';
});

screen.addEventListener('click', () => {
  unlockAudio();
  if (!coarse.matches) return;
  touchInput.focus({ preventScroll: true });
});
