// What a screen reader is told: each new line (prompts, results, reports),
// not every key. Follows the frames and the waits of the screen.
import { rowText } from './screen.js';

const screen = document.getElementById('screen');
const live = document.getElementById('live');

// Row texts as last announced and the cursor of the previous frame.
const announced = [];
let lastCursorRow = -1;

// Each line goes in as an element of its own, so none replaces another
// before it is read; only the last few are kept.
function announceRow(row, prefixOnly) {
  const text = rowText(row).trimEnd();
  const before = announced[row];
  if (text === '' || before === text) return;
  // At a wait, typing behind the prompt is no new line.
  if (prefixOnly && before !== undefined && text.startsWith(before)) return;
  announced[row] = text;
  const line = document.createElement('div');
  line.textContent = text;
  live.appendChild(line);
  while (live.childElementCount > 8) live.firstElementChild.remove();
}

screen.addEventListener('vorline-frame', (event) => {
  const { cursorRow, scrolled, firstRowChanged } = event.detail;
  // What was announced went up with the rows, the cursor's old row with
  // it; the lines that came up after it are new.
  let previousCursorRow = lastCursorRow;
  if (scrolled > 0 && previousCursorRow >= 0) {
    announced.splice(0, scrolled);
    previousCursorRow = Math.max(0, previousCursorRow - scrolled);
  }
  // Rows the cursor has passed hold finished lines. Back up with the top
  // row changed, the screen was cleared and everything on it is new; with
  // the top row as it was, the cursor went back along a wrapped entry.
  if (cursorRow > previousCursorRow && previousCursorRow >= 0) {
    for (let row = previousCursorRow; row < cursorRow; row++) announceRow(row, false);
  } else if (cursorRow < previousCursorRow && firstRowChanged) {
    announced.length = 0;
    for (let row = 0; row < cursorRow; row++) announceRow(row, false);
  }
  lastCursorRow = cursorRow;
});

// At a wait the line behind the cursor is a prompt (or a pause).
screen.addEventListener('vorline-wait', () => {
  if (lastCursorRow >= 0) announceRow(lastCursorRow, true);
});
