// Text that comes as input events rather than keys: a phone's or tablet's
// own keyboard through a hidden input, and on a computer dictation,
// on-screen keyboards and input methods through the screen's input. The
// screen's input holds the line being typed with the caret at its cursor,
// as the program hands it at each wait, so that a screen reader reads back
// what was typed; the device keyboard's holds nothing, its keyboard's
// suggestions having nothing to work on.
import { keyNamed, pushKey, typeText, start, hasEnded, entersCharacter } from './bridge.js';
import { unlockAudio } from './bell.js';
import { coarse } from './layout.js';
import { glyphText } from './screen.js';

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

// Where two texts differ: the length of what they begin with alike, and
// of what they end with alike after that.
function difference(a, b) {
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start++;
  let end = 0;
  while (end < a.length - start && end < b.length - start && a[a.length - 1 - end] === b[b.length - 1 - end]) end++;
  return [start, end];
}

// An input whose text is typed as keys, the input then put back to held()
// ({ text, cursor }). A composition's text is typed as it
// goes; what the PC refuses is left out and so never erased again, and a
// composition erases only what it typed itself.
function takeText(input, held) {
  let entered = [];  // the characters of the composition typed so far
  let put = { text: '', cursor: 0 };  // what the input was last put back to

  // What the input holds beyond what it was put back to: the text typed
  // into it.
  function added() {
    const [start, end] = difference(put.text, input.value);
    return input.value.slice(start, input.value.length - end);
  }

  // Only what changed is replaced, so that a reader hears the character
  // removed rather than the whole line again.
  function replaceChanged(text) {
    const [start, end] = difference(input.value, text);
    input.setRangeText(text.slice(start, text.length - end), start, input.value.length - end, 'end');
  }

  function putBack() {
    put = held();
    const { text, cursor } = put;
    if (input.value !== text) replaceChanged(text);
    if (document.activeElement === input && (input.selectionStart !== cursor || input.selectionEnd !== cursor)) {
      input.setSelectionRange(cursor, cursor);
    }
  }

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
    putBack();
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
    if (!event.isComposing) putBack();
  });
  input.addEventListener('input', (event) => {
    if (event.isComposing) { takeComposed(added()); return; }
    // Whatever got through unprevented is typed once, then taken out.
    const text = added();
    if (text !== '') commit(text);
    entered = [];
    putBack();
  });
  input.addEventListener('compositionend', () => commit(added()));
  return putBack;
}

const nothing = { text: '', cursor: 0 };
let typedLine = nothing;
let composing = false;

// Only a phone's or tablet's keyboard types into it: elsewhere a reader
// would find a field that does nothing.
const offerTouchInput = () => { touchInput.hidden = !coarse.matches; };
offerTouchInput();
coarse.addEventListener('change', offerTouchInput);

takeText(touchInput, () => nothing);
const showTypedLine = takeText(keyInput, () => typedLine);
keyInput.addEventListener('compositionstart', () => { composing = true; });
keyInput.addEventListener('compositionend', () => { composing = false; });
keyInput.addEventListener('focus', () => showTypedLine());

// At each wait, the line being typed; a composition under way keeps the
// input as it is until it ends.
screen.addEventListener('vorline-wait', (event) => {
  const line = event.detail && event.detail.line;
  typedLine = line ? { text: glyphText(line.codes), cursor: line.cursor } : nothing;
  if (!composing) showTypedLine();
});

// A tap brings up the device keyboard; a click puts the keys back on the
// screen unless it made a selection to copy.
screen.addEventListener('click', () => {
  unlockAudio();
  if (coarse.matches) touchInput.focus({ preventScroll: true });
  else if (window.getSelection().isCollapsed) keyInput.focus({ preventScroll: true });
});
