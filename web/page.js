// The page's side of the browser host: it draws the text screen the program
// hands over, hands key events, paste and touch input to the host, sounds
// the bell, and starts a fresh program after the end.
import { start } from './modules/bridge.js';
import { fitScreen } from './modules/layout.js';
import './modules/announcer.js';
import { focusScreen } from './modules/keyboard.js';

// The screen's box is set before anything is drawn in it.
fitScreen();
start();
focusScreen();
