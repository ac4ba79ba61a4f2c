// The text screen: each row an element of runs of cells with the same
// attribute, every cell drawn as its glyph. Each frame is told as a
// vorline-frame event on the screen.
import { fitScreen } from './layout.js';

const screen = document.getElementById('screen');
const rowsBox = document.getElementById('rows');
const cursor = document.getElementById('cursor');

const glyphs = [];
const shapes = ['hidden', 'underline', 'block', 'underline'];
let shown = null;  // the cells as last drawn, one row after the other
let shownRows = 0;
let shownColumns = 0;
const rowElements = [];
let lastCursorRow = -1;
let lastCursorColumn = -1;

export const hasGlyphs = () => glyphs.length > 0;

// glyphOf: the program's code page 437 glyph, by code.
export function takeGlyphs(glyphOf) {
  for (let code = 0; code < 256; code++) glyphs.push(String.fromCodePoint(glyphOf(code)));
}

export const rowText = (row) => rowElements[row].textContent;

function buildRows(rows) {
  rowsBox.textContent = '';
  rowElements.length = 0;
  for (let row = 0; row < rows; row++) {
    const element = document.createElement('div');
    element.className = 'row';
    element.dataset.row = String(row + 1);
    rowsBox.appendChild(element);
    rowElements.push(element);
  }
}

// Every text goes in through textContent, so nothing typed can become markup.
function drawRow(row, heap, start, columns) {
  const element = rowElements[row];
  element.textContent = '';
  let column = 0;
  while (column < columns) {
    const attribute = heap[start + column * 2 + 1];
    let text = '';
    let end = column;
    while (end < columns && heap[start + end * 2 + 1] === attribute) {
      text += glyphs[heap[start + end * 2]];
      end++;
    }
    const span = document.createElement('span');
    span.className = `f${attribute & 0x0F} b${(attribute >> 4) & 0x07}${attribute & 0x80 ? ' blink' : ''}`;
    span.textContent = text;
    element.appendChild(span);
    column = end;
  }
}

// Whether the row of the frame at start holds the cells last drawn on row.
function sameCells(heap, start, row, columns) {
  const from = row * columns * 2;
  for (let i = 0; i < columns * 2; i++) {
    if (shown[from + i] !== heap[start + i]) return false;
  }
  return true;
}

// scrolled: rows the screen moved up since the previous frame.
export function draw(heap, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled) {
  if (rows !== shownRows || columns !== shownColumns) {
    buildRows(rows);
    shown = new Uint8Array(rows * columns * 2);
    shown.fill(0xFF);
    shownRows = rows;
    shownColumns = columns;
    fitScreen(columns, rows);
  }
  let firstRowChanged = false;
  for (let row = 0; row < rows; row++) {
    const start = cells + row * stride;
    if (sameCells(heap, start, row, columns)) continue;
    if (row === 0) firstRowChanged = true;
    shown.set(heap.subarray(start, start + columns * 2), row * columns * 2);
    drawRow(row, heap, start, columns);
  }
  const moved = cursorRow !== lastCursorRow || cursorColumn !== lastCursorColumn;
  lastCursorRow = cursorRow;
  lastCursorColumn = cursorColumn;
  screen.dataset.cursor = `${cursorRow + 1},${cursorColumn + 1}`;
  screen.dataset.cursorShape = shapes[shape];
  cursor.className = shapes[shape];
  cursor.style.setProperty('--cursor-row', String(cursorRow));
  cursor.style.setProperty('--cursor-column', String(cursorColumn));
  // The blink starts over where the cursor lands, as on the PC.
  if (moved) cursor.getAnimations().forEach((a) => { a.currentTime = 0; });
  screen.dispatchEvent(new CustomEvent('vorline-frame', {
    bubbles: true, detail: { cursorRow, cursorColumn, scrolled, firstRowChanged },
  }));
}
