// What a screen reader is told: each new line (prompts, results, reports),
// not every key, nor the rows of an entry again once it is done (the reader
// spoke its keys as they were typed), an entry erased at once or given
// empty, the end, and the bell. Follows the updates and the waits of the
// screen. The lines of one change (an update and the wait after it) go in
// together as one paragraph, a line each in screen order, so that a reader
// gets them as one addition in that order.
import { rowText, renewRow } from './screen.js';

const screen = document.getElementById('screen');
const live = document.getElementById('live');
const keyInput = document.getElementById('key-input');

// How long an announcement stays in the page, in milliseconds: the reader
// has taken its text by then, and it is not read again with the page.
const kept = 3000;
// A bell is told once a change, and not again this soon after.
const bellQuiet = 1000;

// Row texts as last announced and the cursor of the previous update.
const announced = [];
let lastCursorRow = -1;
let lastCursorColumn = -1;
// The rows of the entry under way: from its prompt's row to the cursor's at
// the last wait; -1 when none.
let entryTop = -1;
let entryBottom = -1;
// The characters of the entry at the last wait.
let typedBefore = 0;
// The change under way: its new lines and whether it rang.
let lines = [];
let rang = false;
let lastBellTold = -Infinity;
let flushing = false;

// Until the page has loaded, and two frames more so that its own events
// go first, a reader is saying that it has: what comes before then waits
// (Firefox's reader dropped the first prompt told as it loaded).
let loaded = false;
function afterLoad() {
  requestAnimationFrame(() => requestAnimationFrame(() => {
    loaded = true;
    flush();
  }));
}
if (document.readyState === 'complete') afterLoad();
else window.addEventListener('load', afterLoad, { once: true });

function flush() {
  flushing = false;
  if (!loaded) return;
  const now = performance.now();
  const bell = rang && now - lastBellTold >= bellQuiet;
  rang = false;
  if (lines.length === 0 && !bell) return;
  if (bell) lastBellTold = now;
  const group = document.createElement('p');
  for (const text of bell ? ['Bell', ...lines] : lines) {
    if (group.firstChild) group.appendChild(document.createElement('br'));
    group.appendChild(document.createTextNode(text));
  }
  lines = [];
  live.appendChild(group);
  setTimeout(() => group.remove(), kept);
}

// Once the update, the wait after it and the bell are all in.
function flushSoon() {
  if (flushing) return;
  flushing = true;
  queueMicrotask(flush);
}

function announceRow(row, prefixOnly) {
  const text = rowText(row).trimEnd();
  const before = announced[row];
  if (text === '' || before === text) return;
  // At a wait, typing behind the prompt is no new line.
  if (prefixOnly && before !== undefined && text.startsWith(before)) return;
  announced[row] = text;
  lines.push(text);
  flushSoon();
}

function passRow(row) {
  if (row >= entryTop && row <= entryBottom) {
    announced[row] = rowText(row).trimEnd();
    // Nothing typed is an answer too (taken as 0): said, as a reader says
    // an empty line.
    if (row === entryTop && typedBefore === 0) {
      lines.push('Blank');
      flushSoon();
    }
    return;
  }
  announceRow(row, false);
}

screen.addEventListener('vorline-update', (event) => {
  const { cursorRow, cursorColumn, scrolled, firstRowChanged } = event.detail;
  // What was announced went up with the rows, the cursor's old row with
  // it; the lines that came up after it are new.
  let previousCursorRow = lastCursorRow;
  if (scrolled > 0 && previousCursorRow >= 0) {
    announced.splice(0, scrolled);
    previousCursorRow = Math.max(0, previousCursorRow - scrolled);
    if (entryTop >= 0) {
      entryTop = Math.max(0, entryTop - scrolled);
      entryBottom = Math.max(0, entryBottom - scrolled);
    }
  }
  // Rows the cursor has passed hold finished lines. Back up with the top
  // row changed, the screen was cleared and everything on it is new; with
  // the top row as it was, the cursor went back along a wrapped entry.
  if (cursorRow > previousCursorRow && previousCursorRow >= 0) {
    for (let row = previousCursorRow; row < cursorRow; row++) passRow(row);
  } else if (cursorRow < previousCursorRow && firstRowChanged) {
    announced.length = 0;
    entryTop = entryBottom = -1;
    for (let row = 0; row < cursorRow; row++) announceRow(row, false);
  }
  lastCursorRow = cursorRow;
  lastCursorColumn = cursorColumn;
});

// A braille display shows the entry behind its prompt, as the screen does:
// the prompt, what the row holds before the cursor while the entry is
// empty, is the input's label for braille alone. Speech keeps the input's
// name: the prompt has been told once already.
function labelForBraille(line) {
  if (!line || line.codes.length === 0) {
    const prompt = line ? rowText(lastCursorRow).slice(0, lastCursorColumn).trimEnd() : '';
    if (prompt === '') keyInput.removeAttribute('aria-braillelabel');
    else keyInput.setAttribute('aria-braillelabel', prompt);
  }
  // Orca in Chromium keeps what it read of the input until the page's tree
  // changes, and hears of a change only after the others of its update: a
  // change at every wait has it read the label afresh at the next one.
  renewRow(lastCursorRow);
}

// At a wait the line behind the cursor is a prompt (or a pause), unless an
// entry with text in it goes on there: its rows reach down to the cursor.
// An entry emptied at once (Esc) is told: a reader says one character
// removed, not a whole entry.
screen.addEventListener('vorline-wait', (event) => {
  if (lastCursorRow < 0) return;
  const line = event.detail && event.detail.line;
  labelForBraille(line);
  const typed = line ? line.codes.length : 0;
  const sameEntry = entryTop >= 0 && lastCursorRow >= entryTop && lastCursorRow <= entryBottom;
  if (line && typed === 0 && sameEntry && typedBefore > 1) {
    lines.push('Entry erased');
    flushSoon();
  }
  typedBefore = typed;
  if (typed > 0 && entryTop >= 0) {
    entryBottom = Math.max(entryBottom, lastCursorRow);
    return;
  }
  announceRow(lastCursorRow, true);
  entryTop = entryBottom = line ? lastCursorRow : -1;
});

// The end is told with the screen's last lines, once: a status shown
// from hidden is read by some readers twice, by others not at all.
screen.addEventListener('vorline-end', () => {
  lines.push('The program has ended.');
  flushSoon();
});

screen.addEventListener('vorline-bell', () => {
  rang = true;
  flushSoon();
});
