// The screen's size: with a mouse, a 4:3 screen as large as text of the
// reader's own size makes it, so that browser zoom enlarges it as any page
// of text; where the window is narrower than its 80 columns (zoomed in, a
// narrow window) the rows wrap at a whole number of cells, a reading view
// of the same cells that never scrolls sideways, and the text never
// shrinks. On a phone or tablet it fills the window, the buttons under it
// or, held sideways, beside it. Every cell lines up (alignCells), whatever
// the engine's advance and the reader's own spacing, measured again
// whenever they change.
import { advance } from './screen_font.js';

const screen = document.getElementById('screen');
const cursor = document.getElementById('cursor');
const controls = document.getElementById('controls');
export const coarse = window.matchMedia('(pointer: coarse)');

let shownColumns = 80;
let shownRows = 25;
// The cells a line holds in the reading view (all of a row without it), and
// the cursor's cell.
let wrapColumns = 80;
let cursorRow = 0;
let cursorColumn = 0;
// Whether the cursor can leave the window: a device keyboard may cover it,
// or the screen is larger than the window.
let beyondWindow = true;

// Rows of glyphs, of spaces and of the blank FFh as cells, with no spacing
// of their own, and a row of glyphs as text, spaced as the screen's runs:
// laid out and never shown, to measure what the engine draws. The text
// changes size with the font, its size and the spacing, and only then.
const probeCells = 80;
const probes = document.createElement('div');
probes.id = 'probes';
probes.hidden = true;
probes.setAttribute('aria-hidden', 'true');
const kinds = [['M', '', '--gap'], [' ', 'sp', '--space-gap'], ['\u00a0', 'nb', '--blank-gap']];
const probeRows = kinds.map(([text, kind]) => {
  const row = probes.appendChild(document.createElement('span'));
  row.className = 'cells';
  for (let i = 0; i < probeCells; i++) {
    const cell = row.appendChild(document.createElement('span'));
    cell.className = kind;
    cell.textContent = text;
  }
  return row;
});
const plainRow = probes.appendChild(document.createElement('span'));
plainRow.textContent = 'M'.repeat(probeCells);
screen.appendChild(probes);

// The spacing of the runs and the cells' gaps as last measured, starting
// points the next measure mostly confirms.
let runSpacing = 0;
const gaps = kinds.map(() => 0);
let fontAsked = false;
let measured = false;
// The text row's size when the cells were last measured.
const sizeOf = (element) => {
  const box = element.getBoundingClientRect();
  return `${box.width}x${box.height}`;
};
let plainSize = '';

// The engine may place each glyph on a whole pixel: a spacing is corrected
// by what is left over, a few times. widthOf(): the probe's width now.
function correct(value, widthOf, set, cellWidth) {
  for (let pass = 0; pass < 4; pass++) {
    const error = probeCells * cellWidth - widthOf();
    if (Math.abs(error) < 0.1) break;
    value += error / probeCells;
    set(value);
  }
  return value;
}

// Whether the reader's own letter or word spacing holds: the probe cells
// have none of the page's.
function readerSpacing() {
  const style = getComputedStyle(probeRows[0].firstChild);
  return style.letterSpacing !== 'normal' || parseFloat(style.wordSpacing) !== 0;
}

// Without the reader's spacing the screen's rows are runs of text whose
// letter spacing makes up each glyph's advance to the cell; with it every
// cell is an element of its own whose margin does (screen.js), the probe
// cells taking the gaps first, so that the screen is laid out again only
// once.
function alignCells() {
  const cellWidth = parseFloat(screen.style.getPropertyValue('--cell-width'));
  const cellHeight = parseFloat(screen.style.getPropertyValue('--cell-height'));
  const fontSize = screen.style.getPropertyValue('--font-size');
  if (!(cellWidth > 0)) return;
  // Until measured, the spacing the font's tables give.
  if (!measured) {
    runSpacing = cellWidth - parseFloat(fontSize) * advance;
    screen.style.setProperty('--run-spacing', `${runSpacing}px`);
  }
  // Measured once the screen font is there, asked for once the screen holds
  // text: the probes would ask for it before the first text does, and so
  // delay the first prompt.
  const font = `${fontSize} "vorline screen"`;
  if (document.fonts && !document.fonts.check(font)) {
    if (!fontAsked && screen.querySelector('.row')) {
      fontAsked = true;
      document.fonts.load(font).then(() => alignCells());
    }
    return;
  }
  probes.hidden = false;  // from now on they follow every change
  measured = true;
  const spaced = readerSpacing();
  if (spaced) {
    kinds.forEach(([, , name], i) => {
      const set = (value) => probes.style.setProperty(name, `${value}px`);
      gaps[i] = correct(gaps[i], () => probeRows[i].getBoundingClientRect().width, set, cellWidth);
      screen.style.setProperty(name, `${gaps[i]}px`);
    });
  } else {
    const set = (value) => screen.style.setProperty('--run-spacing', `${value}px`);
    runSpacing = correct(runSpacing, () => plainRow.getBoundingClientRect().width, set, cellWidth);
  }
  // A line height the reader sets moves the text down its row: up again.
  const lineHeight = plainRow.getBoundingClientRect().height;
  screen.style.setProperty('--line-shift', `${(cellHeight - lineHeight) / 2}px`);
  plainSize = sizeOf(plainRow);
  if (spaced !== screen.classList.contains('spaced')) {
    screen.classList.toggle('spaced', spaced);
    screen.dispatchEvent(new CustomEvent('vorline-spacing', { detail: { spaced } }));
  }
}

const rootFontSize = () => parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;

export function fitScreen(columns = shownColumns, rows = shownRows) {
  shownColumns = columns;
  shownRows = rows;
  const view = window.visualViewport;
  const viewHeight = view ? view.height * view.scale : window.innerHeight;
  const portrait = window.innerHeight > window.innerWidth;
  // Beside the screen on a phone held sideways, else under it.
  const beside = coarse.matches && !portrait;
  const width = document.documentElement.clientWidth - 16 - (beside ? controls.offsetWidth + 8 : 0);
  // Under the screen the buttons keep their room, unless (zoomed far in)
  // they would take more than an eighth of the height: then they come after
  // it, a scroll away.
  const under = controls.offsetHeight + 8;
  const reserve = beside || under > viewHeight / 8 ? 0 : under;
  // In portrait the width decides: the device keyboard takes the height.
  const height = portrait && coarse.matches ? Infinity : viewHeight - 16 - reserve;
  // With a mouse, text of the reader's size sets the screen's own size; a
  // window narrower than half of it gives its width.
  const natural = columns * 0.6 * rootFontSize();
  const screenWidth = coarse.matches ? Math.max(160, Math.min(width, height * 4 / 3)) : natural;
  const cellWidth = screenWidth / columns;
  const cellHeight = (screenWidth * 3 / 4) / rows;
  const fontSize = Math.min(cellHeight / 1.2, cellWidth / advance);
  wrapColumns = coarse.matches ? columns : Math.max(1, Math.min(columns, Math.floor(width / cellWidth)));
  const wrapLines = Math.ceil(columns / wrapColumns);
  beyondWindow = coarse.matches || rows * wrapLines * cellHeight > viewHeight - 16;
  screen.classList.toggle('wrapped', wrapColumns < columns);
  screen.style.setProperty('--columns', String(columns));
  screen.style.setProperty('--rows', String(rows));
  screen.style.setProperty('--wrap-columns', String(wrapColumns));
  screen.style.setProperty('--wrap-lines', String(wrapLines));
  screen.style.setProperty('--cell-width', `${cellWidth}px`);
  screen.style.setProperty('--cell-height', `${cellHeight}px`);
  screen.style.setProperty('--font-size', `${fontSize}px`);
  alignCells();
  placeCursor(cursorRow, cursorColumn);
  document.documentElement.classList.add('fitted');
}

// The cursor on its cell, in the reading view on the line its column wraps to.
export function placeCursor(row, column) {
  cursorRow = row;
  cursorColumn = column;
  const lines = Math.ceil(shownColumns / wrapColumns);
  cursor.style.setProperty('--cursor-line', String(row * lines + Math.floor(column / wrapColumns)));
  cursor.style.setProperty('--cursor-cell', String(column % wrapColumns));
}

// Keeps the line being typed in sight: above a device keyboard, inside a
// zoomed-in part of the page, on a screen larger than the window.
export function scrollCursorIntoView() {
  if (!beyondWindow || cursor.className === 'hidden') return;
  const view = window.visualViewport;
  const box = cursor.getBoundingClientRect();
  const top = view ? view.offsetTop : 0;
  const left = view ? view.offsetLeft : 0;
  const bottom = top + (view ? view.height : window.innerHeight);
  const right = left + (view ? view.width : window.innerWidth);
  if (box.top < top || box.bottom > bottom || box.left < left || box.right > right) {
    cursor.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }
}

screen.addEventListener('vorline-wait', scrollCursorIntoView);
// The font's arrival and the reader's own spacing change the probes.
if (window.ResizeObserver) {
  const watch = new ResizeObserver(() => { if (sizeOf(plainRow) !== plainSize) alignCells(); });
  watch.observe(plainRow);
}
window.addEventListener('resize', () => fitScreen());
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', () => { fitScreen(); scrollCursorIntoView(); });
}
