// The text screen: each row an element of runs of cells with the same
// attribute, every cell drawn as its glyph. Under the reader's own letter or
// word spacing (layout.js tells, with a vorline-spacing event) every cell is
// an element of its own instead, whose margin keeps it in its place; a row
// that has only held blanks stays one run of them. A row is one line of text
// to a screen reader either way. Each update drawn is told as a vorline-update
// event on the screen.
import { fitScreen, placeCursor } from './layout.js';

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

// The row put back as a copy of itself: the same text, but a change of the
// page's tree, after which a reader that keeps what it learnt of the page's
// objects until the tree changes (Orca in Chromium) reads them again. A row
// that holds a selection, or a reader's caret, is left as it is.
export function renewRow(row) {
  const element = rowElements[row];
  const selection = window.getSelection();
  if (element.contains(selection.anchorNode) || element.contains(selection.focusNode) ||
      (selection.rangeCount > 0 && selection.containsNode(element, true))) return;
  const fresh = element.cloneNode(true);
  element.replaceWith(fresh);
  rowElements[row] = fresh;
}

// The text of code page 437 codes as the screen shows them.
export const glyphText = (codes) => Array.from(codes, (code) => glyphs[code]).join('');

// The rows start blank, in the PC's grey on black, as shown says.
const blank = 0x20;
const grey = 0x07;

let cellModel = null;  // a row of blank cells, copied where a row needs its cells
let spaced = false;
const cellsOf = [];  // whether each row is drawn as cells

function buildRows(rows, columns) {
  rowsBox.textContent = '';
  rowElements.length = 0;
  cellsOf.length = 0;
  cellModel = document.createDocumentFragment();
  for (let column = 0; column < columns; column++) {
    const cell = cellModel.appendChild(document.createElement('span'));
    cell.className = `f${grey} b0${kinds[blank]}`;
    cell.textContent = glyphs[blank];
  }
  for (let row = 0; row < rows; row++) {
    const element = document.createElement('div');
    element.className = 'row';
    element.dataset.row = String(row + 1);
    element.textContent = glyphs[blank].repeat(columns);
    rowsBox.appendChild(element);
    rowElements.push(element);
    cellsOf.push(false);
  }
}

const classOf = (attribute) => `f${attribute & 0x0F} b${(attribute >> 4) & 0x07}${attribute & 0x80 ? ' blink' : ''}`;

// Every text goes in through textContent or a text node's data, so nothing
// typed can become markup.
function drawRuns(row, heap, start, columns) {
  const element = rowElements[row];
  element.textContent = '';
  cellsOf[row] = false;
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
    span.className = classOf(attribute);
    span.textContent = text;
    element.appendChild(span);
    column = end;
  }
}

// The cells that differ from what the row shows (every cell, with all).
function drawCells(row, heap, start, columns, all) {
  const element = rowElements[row];
  if (!cellsOf[row]) {
    element.replaceChildren(cellModel.cloneNode(true));
    cellsOf[row] = true;
    all = true;
  }
  const cellsOfRow = element.children;
  const from = row * columns * 2;
  for (let column = 0; column < columns; column++) {
    const character = heap[start + column * 2];
    const attribute = heap[start + column * 2 + 1];
    const before = shown[from + column * 2];
    if (!all && before === character && shown[from + column * 2 + 1] === attribute) continue;
    const cell = cellsOfRow[column];
    if (all || before !== character) cell.firstChild.data = glyphs[character];
    cell.className = classOf(attribute) + kinds[character];
  }
}

function drawRow(row, heap, start, columns) {
  if (spaced) drawCells(row, heap, start, columns, false);
  else drawRuns(row, heap, start, columns);
}

// The reader's spacing came or went: every row drawn again as it now must be.
screen.addEventListener('vorline-spacing', (event) => {
  spaced = event.detail.spaced;
  for (let row = 0; row < shownRows; row++) {
    const start = row * shownColumns * 2;
    if (spaced) {
      const blankRow = shown.subarray(start, start + shownColumns * 2).every((v, i) => v === (i % 2 ? grey : blank));
      if (!blankRow) drawCells(row, shown, start, shownColumns, true);
    } else if (cellsOf[row]) {
      drawRuns(row, shown, start, shownColumns);
    }
  }
});

// Whether the row of the update at start holds the cells last drawn on row.
function sameCells(heap, start, row, columns) {
  const from = row * columns * 2;
  for (let i = 0; i < columns * 2; i++) {
    if (shown[from + i] !== heap[start + i]) return false;
  }
  return true;
}

// scrolled: rows the screen moved up since the previous update.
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
  placeCursor(cursorRow, cursorColumn);
  // The blink starts over where the cursor lands, as on the PC.
  if (moved) cursor.getAnimations().forEach((a) => { a.currentTime = 0; });
  screen.dispatchEvent(new CustomEvent('vorline-update', {
    bubbles: true, detail: { cursorRow, cursorColumn, scrolled, firstRowChanged },
  }));
}
