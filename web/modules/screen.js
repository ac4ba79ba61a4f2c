// The text screen: each row an element of its cells, every cell an element
// of its own whose margin makes up its glyph's advance to the cell's width
// (layout.js), so that no spacing a reader sets moves a cell out of its
// place, while a row stays one line of text to a screen reader. A row that
// has never held more than blanks is one run of them until it does, so that
// the first prompt does not wait for two thousand cells. Each frame is told
// as a vorline-frame event on the screen.
import { fitScreen } from './layout.js';

const screen = document.getElementById('screen');
const rowsBox = document.getElementById('rows');
const cursor = document.getElementById('cursor');

const glyphs = [];
// The class of each glyph's cell: spaces take word spacing as well.
const kinds = [];
const kindOf = (glyph) => (glyph === ' ' ? ' sp' : glyph === '\u00a0' ? ' nb' : '');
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
  for (let code = 0; code < 256; code++) {
    glyphs.push(String.fromCodePoint(glyphOf(code)));
    kinds.push(kindOf(glyphs[code]));
  }
}

export const rowText = (row) => rowElements[row].textContent;

// The text of code page 437 codes as the screen shows them.
export const glyphText = (codes) => Array.from(codes, (code) => glyphs[code]).join('');

// The rows start blank, in the PC's grey on black, as shown says.
const blank = 0x20;
const grey = 0x07;

let cellModel = null;  // a row of blank cells, copied where a row needs its cells

function buildRows(rows, columns) {
  rowsBox.textContent = '';
  rowElements.length = 0;
  cellModel = document.createDocumentFragment();
  for (let column = 0; column < columns; column++) {
    const cell = cellModel.appendChild(document.createElement('span'));
    cell.className = `f${grey} b0${kinds[blank]}`;
    cell.textContent = glyphs[blank];
  }
  for (let row = 0; row < rows; row++) {
    const element = document.createElement('div');
    element.className = 'row blanks';
    element.dataset.row = String(row + 1);
    element.textContent = glyphs[blank].repeat(columns);
    rowsBox.appendChild(element);
    rowElements.push(element);
  }
}

// The cells of the row that changed. Every text goes in as a text node's
// data, so nothing typed can become markup.
function drawRow(row, heap, start, columns) {
  const element = rowElements[row];
  if (element.classList.contains('blanks')) {
    element.replaceChildren(cellModel.cloneNode(true));
    element.className = 'row';
  }
  const cellsOfRow = element.children;
  const from = row * columns * 2;
  for (let column = 0; column < columns; column++) {
    const character = heap[start + column * 2];
    const attribute = heap[start + column * 2 + 1];
    const before = shown[from + column * 2];
    if (before === character && shown[from + column * 2 + 1] === attribute) continue;
    const cell = cellsOfRow[column];
    if (before !== character) cell.firstChild.data = glyphs[character];
    cell.className = `f${attribute & 0x0F} b${(attribute >> 4) & 0x07}${attribute & 0x80 ? ' blink' : ''}${kinds[character]}`;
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
    buildRows(rows, columns);
    shown = new Uint8Array(rows * columns * 2);
    for (let i = 0; i < shown.length; i += 2) {
      shown[i] = blank;
      shown[i + 1] = grey;
    }
    shownRows = rows;
    shownColumns = columns;
    fitScreen(columns, rows);
  }
  let firstRowChanged = false;
  for (let row = 0; row < rows; row++) {
    const start = cells + row * stride;
    if (sameCells(heap, start, row, columns)) continue;
    if (row === 0) firstRowChanged = true;
    drawRow(row, heap, start, columns);
    shown.set(heap.subarray(start, start + columns * 2), row * columns * 2);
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
