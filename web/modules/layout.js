// The screen's size: a 4:3 screen as large as the window allows, the buttons
// under it or, on a phone held sideways, beside it.
const screen = document.getElementById('screen');
const cursor = document.getElementById('cursor');
const controls = document.getElementById('controls');
export const coarse = window.matchMedia('(pointer: coarse)');

// The screen font's advance width, in em.
const advance = 1233 / 2048;
let shownColumns = 80;
let shownRows = 25;

export function fitScreen(columns = shownColumns, rows = shownRows) {
  shownColumns = columns;
  shownRows = rows;
  const view = window.visualViewport;
  const viewHeight = view ? view.height * view.scale : window.innerHeight;
  const portrait = window.innerHeight > window.innerWidth;
  const beside = coarse.matches && !portrait;
  const width = document.documentElement.clientWidth - 16 - (beside ? controls.offsetWidth + 8 : 0);
  // In portrait the width decides: the device keyboard takes the height.
  const height = portrait ? Infinity : viewHeight - 16 - (beside ? 0 : controls.offsetHeight + 8);
  const screenWidth = Math.max(160, Math.min(width, height * 4 / 3));
  const cellWidth = screenWidth / columns;
  const cellHeight = (screenWidth * 3 / 4) / rows;
  const fontSize = Math.min(cellHeight / 1.2, cellWidth / advance);
  screen.style.setProperty('--cell-width', `${cellWidth}px`);
  screen.style.setProperty('--cell-height', `${cellHeight}px`);
  screen.style.setProperty('--font-size', `${fontSize}px`);
  screen.style.setProperty('--letter-spacing', `${cellWidth - fontSize * advance}px`);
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
