// The screen's size: a 4:3 screen as large as text of the reader's own size
// makes it (browser zoom enlarges it as any page of text) up to the size of
// the window, the buttons under it or, on a phone held sideways, beside it.
// Every cell lines up: the letter spacing makes up the difference between
// the cell and the advance the engine really draws.
import { advance } from './screen_font.js';

const screen = document.getElementById('screen');
const cursor = document.getElementById('cursor');
const controls = document.getElementById('controls');
export const coarse = window.matchMedia('(pointer: coarse)');

let shownColumns = 80;
let shownRows = 25;

// A row of glyphs, never shown, to measure what the engine draws.
const probe = document.createElement('span');
probe.setAttribute('aria-hidden', 'true');
probe.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden;white-space:pre;pointer-events:none';
screen.appendChild(probe);

const rootFontSize = () => parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;

function alignCells(columns, cellWidth, fontSize) {
  let spacing = cellWidth - fontSize * advance;
  screen.style.setProperty('--letter-spacing', `${spacing}px`);
  // Measured once the screen font is there (the screen is fitted again then).
  if (document.fonts && !document.fonts.check(`${fontSize}px "vorline screen"`)) return;
  if (probe.textContent.length !== columns) probe.textContent = 'M'.repeat(columns);
  for (let pass = 0; pass < 3; pass++) {
    const error = columns * cellWidth - probe.getBoundingClientRect().width;
    if (Math.abs(error) < 0.1) break;
    spacing += error / columns;
    screen.style.setProperty('--letter-spacing', `${spacing}px`);
  }
}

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
  // With a mouse, text of the reader's size sets the screen's own size.
  const natural = coarse.matches ? Infinity : columns * 0.6 * rootFontSize();
  const screenWidth = Math.max(160, Math.min(width, height * 4 / 3, natural));
  const cellWidth = screenWidth / columns;
  const cellHeight = (screenWidth * 3 / 4) / rows;
  const fontSize = Math.min(cellHeight / 1.2, cellWidth / advance);
  screen.style.setProperty('--columns', String(columns));
  screen.style.setProperty('--rows', String(rows));
  screen.style.setProperty('--cell-width', `${cellWidth}px`);
  screen.style.setProperty('--cell-height', `${cellHeight}px`);
  screen.style.setProperty('--font-size', `${fontSize}px`);
  alignCells(columns, cellWidth, fontSize);
  document.documentElement.classList.add('fitted');
}

// Keeps the line being typed in sight: above a device keyboard, inside a
// zoomed-in part of the page.
export function scrollCursorIntoView() {
  if (!coarse.matches || cursor.className === 'hidden') return;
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
window.addEventListener('resize', () => fitScreen());
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', () => { fitScreen(); scrollCursorIntoView(); });
}
// The advance is measured again with the screen font itself once it has
// loaded, which is when the first text asks for it.
if (document.fonts) document.fonts.addEventListener('loadingdone', () => fitScreen());
