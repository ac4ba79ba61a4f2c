// The page's side of the browser host: it draws the text screen the program
// hands over, hands key events, paste and touch input to the host, sounds
// the bell, and starts a fresh program after the end.
import { start } from './modules/bridge.js';
import { fitScreen } from './modules/layout.js';
import './modules/announcer.js';
import { focusAtFirstPrompt } from './modules/keyboard.js';

// The program first: its code compiles while the screen gets its box, in
// the first frame, before anything is painted (the page shows once it has,
// and only then can its input take the focus).
// A reader that finds nothing focused as the page ends loading reads it
// from its top: the input has the focus by then, prompt or not.
const firstFrame = new Promise((resolve) => {
  requestAnimationFrame(() => {
    fitScreen();
    resolve();
  });
});
const loaded = new Promise((resolve) => window.addEventListener('load', resolve, { once: true }));
focusAtFirstPrompt(firstFrame, loaded);
start();
