// The page's side of the browser host: it draws the text screen the program
// hands over, turns keyboard, paste and touch input into PC keys, sounds the
// bell, and starts a fresh program after the end.
'use strict';

(() => {
  const screen = document.getElementById('screen');
  const rowsBox = document.getElementById('rows');
  const cursor = document.getElementById('cursor');
  const live = document.getElementById('live');
  const status = document.getElementById('status');
  const restartButton = document.getElementById('restart');
  const failure = document.getElementById('failure');
  const touchInput = document.getElementById('touch-input');
  const coarse = window.matchMedia('(pointer: coarse)');

  // ---- Keys ---------------------------------------------------------------

  // PC scan codes by KeyboardEvent.code, for the keys that type characters.
  const characterScans = {};
  const scanRow = (first, codes) => codes.forEach((code, i) => { characterScans[code] = first + i; });
  scanRow(0x02, ['Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8',
    'Digit9', 'Digit0', 'Minus', 'Equal']);
  scanRow(0x10, [...'QWERTYUIOP'].map((c) => 'Key' + c).concat(['BracketLeft', 'BracketRight']));
  scanRow(0x1E, [...'ASDFGHJKL'].map((c) => 'Key' + c).concat(['Semicolon', 'Quote', 'Backquote']));
  scanRow(0x2B, ['Backslash'].concat([...'ZXCVBNM'].map((c) => 'Key' + c), ['Comma', 'Period', 'Slash']));
  Object.assign(characterScans, {
    Space: 0x39, IntlBackslash: 0x56, NumpadMultiply: 0x37, NumpadSubtract: 0x4A, NumpadAdd: 0x4E,
    Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D,
    Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
  });
  // The same by the US layout's characters, for pasted and touch-typed text.
  const usRows = [
    [0x02, '1234567890-=', '!@#$%^&*()_+'], [0x10, 'qwertyuiop[]', 'QWERTYUIOP{}'],
    [0x1E, "asdfghjkl;'`", 'ASDFGHJKL:"~'], [0x2B, '\\zxcvbnm,./', '|ZXCVBNM<>?'], [0x39, ' ', ' '],
  ];
  const asciiScans = new Uint8Array(128);
  for (const [first, plain, shifted] of usRows) {
    for (let i = 0; i < plain.length; i++) {
      asciiScans[plain.charCodeAt(i)] = first + i;
      asciiScans[shifted.charCodeAt(i)] = first + i;
    }
  }

  // Scan codes of the keys without a character: plain, Shift, Ctrl, Alt.
  const namedScans = {
    ArrowUp: [0x48, 0x48, 0x8D, 0x98], ArrowDown: [0x50, 0x50, 0x91, 0xA0],
    ArrowRight: [0x4D, 0x4D, 0x74, 0x9D], ArrowLeft: [0x4B, 0x4B, 0x73, 0x9B],
    Home: [0x47, 0x47, 0x77, 0x97], End: [0x4F, 0x4F, 0x75, 0x9F],
    PageUp: [0x49, 0x49, 0x84, 0x99], PageDown: [0x51, 0x51, 0x76, 0xA1],
    Insert: [0x52, 0x52, 0x92, 0xA2], Delete: [0x53, 0x53, 0x93, 0xA3],
    Clear: [0x4C, 0x4C, 0x8F, 0x4C],
    F1: [0x3B, 0x54, 0x5E, 0x68], F2: [0x3C, 0x55, 0x5F, 0x69], F3: [0x3D, 0x56, 0x60, 0x6A],
    F4: [0x3E, 0x57, 0x61, 0x6B], F5: [0x3F, 0x58, 0x62, 0x6C], F6: [0x40, 0x59, 0x63, 0x6D],
    F7: [0x41, 0x5A, 0x64, 0x6E], F8: [0x42, 0x5B, 0x65, 0x6F], F9: [0x43, 0x5C, 0x66, 0x70],
    F10: [0x44, 0x5D, 0x67, 0x71], F11: [0x85, 0x87, 0x89, 0x8B], F12: [0x86, 0x88, 0x8A, 0x8C],
  };
  const greyKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowRight', 'ArrowLeft', 'Home', 'End',
    'PageUp', 'PageDown', 'Insert', 'Delete']);

  // Ctrl with these characters gives a control code (Ctrl-2 gives none).
  const ctrlCodes = { '[': 0x1B, '\\': 0x1C, ']': 0x1D, '^': 0x1E, '6': 0x1E, '-': 0x1F, '_': 0x1F };

  // A PC key as the program takes it: (scan << 8) | character; a typed
  // character outside ASCII goes as -code_point for the program to look up.
  const pcKey = (character, scan) => (scan << 8) | character;
  const keys = {
    enter: pcKey(0x0D, 0x1C), backspace: pcKey(0x08, 0x0E), tab: pcKey(0x09, 0x0F),
    escape: pcKey(0x1B, 0x01), ctrlBreak: pcKey(0, 0), keyLabels: pcKey(0x14, 0x14),
    insert: pcKey(0xE0, 0x52), del: pcKey(0xE0, 0x53), left: pcKey(0xE0, 0x4B),
    right: pcKey(0xE0, 0x4D), home: pcKey(0xE0, 0x47), end: pcKey(0xE0, 0x4F),
  };

  function typedCharacter(text) {
    const codePoint = text.codePointAt(0);
    if (codePoint < 0x80) return pcKey(codePoint, asciiScans[codePoint]);
    return -codePoint;
  }

  // The PC key for a keydown, or null when the page leaves it to the browser.
  function keyFor(event) {
    const { key, code } = event;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    const shift = event.shiftKey;
    if ((ctrl && (code === 'Pause' || code === 'ScrollLock')) || key === 'Cancel') return keys.ctrlBreak;
    switch (key) {
      // The keypad's Enter and / have the enhanced keyboard's scan code E0h.
      case 'Enter': return pcKey(ctrl ? 0x0A : 0x0D, code === 'NumpadEnter' ? 0xE0 : 0x1C);
      case 'Backspace': return alt ? pcKey(0, 0x0E) : pcKey(ctrl ? 0x7F : 0x08, 0x0E);
      case 'Tab': return shift ? pcKey(0, 0x0F) : ctrl ? pcKey(0, 0x94) : keys.tab;
      case 'Escape': return keys.escape;
      default: break;
    }
    const scans = namedScans[key];
    if (scans) {
      const scan = alt ? scans[3] : ctrl ? scans[2] : shift ? scans[1] : scans[0];
      const grey = greyKeys.has(key) && !code.startsWith('Numpad');
      return pcKey(grey && !alt ? 0xE0 : 0, scan);
    }
    if ([...key].length !== 1) return null;  // modifiers, dead keys, media keys
    const lower = key.toLowerCase();
    const scan = characterScans[code] || (key.length === 1 && key.charCodeAt(0) < 0x80 ? asciiScans[key.charCodeAt(0)] : 0);
    if (ctrl && !alt) {
      if (lower >= 'a' && lower <= 'z') return pcKey(lower.charCodeAt(0) - 0x60, scan);
      if (key === '2' || key === '@') return pcKey(0, 0x03);
      if (key in ctrlCodes) return pcKey(ctrlCodes[key], scan);
      return null;
    }
    if (alt && !ctrl) {
      if (lower >= 'a' && lower <= 'z') return pcKey(0, scan);
      if (code.startsWith('Digit') || code === 'Minus' || code === 'Equal') {
        return pcKey(0, scan + 0x76);  // Alt-1 is 78h
      }
      return null;
    }
    if (code === 'NumpadDivide') return pcKey(key.charCodeAt(0), 0xE0);
    if (key.codePointAt(0) < 0x80) return pcKey(key.charCodeAt(0), scan);
    return -key.codePointAt(0);
  }

  // Keys the browser would take for itself but a selection or the clipboard
  // needs: Ctrl-C copies while text is selected, Ctrl-V pastes.
  function leftToBrowser(event) {
    if (!event.ctrlKey || event.altKey) return false;
    const key = event.key.toLowerCase();
    if (key === 'v') return true;
    if (key === 'c') return !window.getSelection().isCollapsed;
    return false;
  }

  // ---- The program ----------------------------------------------------------

  const queue = [];
  let wakeProgram = null;  // resolves the program's wait for a key
  let ended = false;
  let compiledModule = null;

  // Whether the program waits for a key with none left to take, or has ended.
  const idle = () => ended || (wakeProgram !== null && queue.length === 0);
  window.vorlinePage = { idle };

  function pushKey(key) {
    if (ended) return;
    if (wakeProgram) {
      const wake = wakeProgram;
      wakeProgram = null;
      screen.dataset.state = 'running';
      wake(key);
    } else {
      queue.push(key);
    }
  }

  function typeText(text) {
    const chars = [...text.replace(/\r\n/g, '\r')];
    for (const c of chars) {
      if (c === '\r' || c === '\n') pushKey(keys.enter);
      else if (c === '\t') pushKey(keys.tab);
      else if (c.codePointAt(0) >= 0x20) pushKey(typedCharacter(c));
    }
  }

  // What the C++ host calls (src/platform/browser_*.cpp).
  const page = {
    keyWaiting: () => queue.length > 0,
    nextKey() {
      if (queue.length > 0) return Promise.resolve(queue.shift());
      return new Promise((resolve) => {
        wakeProgram = resolve;
        screen.dataset.state = 'waiting';
        announceWait();
        scrollCursorIntoView();
        screen.dispatchEvent(new CustomEvent('vorline-wait'));
      });
    },
    flushKeys() { queue.length = 0; },
    present(heap, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled, bell) {
      draw(heap, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled);
      if (bell) ringBell();
    },
    no87Setting: () => new URLSearchParams(window.location.search).get('NO87'),
    programEnded() {
      ended = true;
      wakeProgram = null;
      queue.length = 0;
      screen.dataset.state = 'ended';
      status.hidden = false;
      restartButton.focus({ preventScroll: true });
    },
  };

  // Streaming needs the server to call it application/wasm; not every static
  // host does.
  function compileProgram() {
    const fetched = fetch('vorline.wasm');
    return WebAssembly.compileStreaming(fetched.then((r) => r.clone()))
      .catch(() => fetched.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
      .then((m) => { compiledModule = m; return m; });
  }

  function start() {
    // A new version of the site may take the restart instead (offline.js).
    if (ended && !screen.dispatchEvent(new CustomEvent('vorline-restart', { cancelable: true }))) return;
    ended = false;
    queue.length = 0;
    status.hidden = true;
    screen.dataset.state = 'starting';
    const options = {
      page,
      noExitRuntime: true,
      print: () => {},
      printErr: (text) => console.warn(text),
      // A restart reuses the compiled code; only the program's state is new.
      instantiateWasm(imports, done) {
        const compiled = compiledModule ? Promise.resolve(compiledModule) : compileProgram();
        compiled.then((m) => WebAssembly.instantiate(m, imports))
          .then((i) => done(i, compiledModule))
          .catch((error) => {
            failure.textContent = `The program could not be loaded: ${error.message}`;
            failure.hidden = false;
          });
        return {};
      },
      onRuntimeInitialized() {
        if (glyphs.length > 0) return;
        for (let code = 0; code < 256; code++) glyphs.push(String.fromCodePoint(this._vorline_glyph(code)));
      },
    };
    // eslint-disable-next-line no-undef
    createVorline(options);
  }

  restartButton.addEventListener('click', () => { if (ended) start(); });

  // ---- Drawing ------------------------------------------------------------------

  const glyphs = [];
  const shapes = ['hidden', 'underline', 'block', 'underline'];
  let shown = null;  // the cells as last drawn, one row after the other
  let shownRows = 0;
  let shownColumns = 0;
  const rowElements = [];
  // Row texts as last announced and the cursor of the previous frame.
  const announced = [];
  let lastCursorRow = -1;
  let lastCursorColumn = -1;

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

  // One row as runs of cells with the same attribute; every text goes in
  // through textContent, so nothing typed can become markup.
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
  function draw(heap, cells, stride, rows, columns, cursorRow, cursorColumn, shape, scrolled) {
    if (rows !== shownRows || columns !== shownColumns) {
      buildRows(rows);
      shown = new Uint8Array(rows * columns * 2);
      shown.fill(0xFF);
      shownRows = rows;
      shownColumns = columns;
      screen.style.setProperty('--columns', String(columns));
      screen.style.setProperty('--rows', String(rows));
      fitScreen();
    }
    const firstRowChanged = !sameCells(heap, cells, 0, columns);
    for (let row = 0; row < rows; row++) {
      const start = cells + row * stride;
      if (sameCells(heap, start, row, columns)) continue;
      shown.set(heap.subarray(start, start + columns * 2), row * columns * 2);
      drawRow(row, heap, start, columns);
    }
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
    noteFrame();
  }

  // ---- Announcements ------------------------------------------------------------

  // Each line goes in as an element of its own, so none replaces another
  // before it is read; only the last few are kept.
  function announceRow(row, prefixOnly) {
    const text = rowElements[row].textContent.trimEnd();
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

  // At a wait the line behind the cursor is a prompt (or a pause).
  function announceWait() {
    if (lastCursorRow >= 0) announceRow(lastCursorRow, true);
  }

  // ---- The bell -------------------------------------------------------------------

  let audio = null;
  function unlockAudio() {
    if (audio === null && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function ringBell() {
    screen.classList.remove('flash');
    void screen.offsetWidth;  // starts the flash over
    screen.classList.add('flash');
    screen.dataset.bells = String(Number(screen.dataset.bells || 0) + 1);
    if (audio === null || audio.state !== 'running') return;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.value = 0.08;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  }
  screen.addEventListener('animationend', () => screen.classList.remove('flash'));

  // ---- Layout ---------------------------------------------------------------------

  // The screen font's advance width, in em.
  const advance = 1233 / 2048;

  function fitScreen() {
    const columns = shownColumns || 80;
    const rows = shownRows || 25;
    const view = window.visualViewport;
    const viewHeight = view ? view.height * view.scale : window.innerHeight;
    const controls = document.getElementById('controls');
    const portrait = window.innerHeight > window.innerWidth;
    // Beside the screen on a phone held sideways, else under it.
    const beside = coarse.matches && !portrait;
    const width = document.documentElement.clientWidth - 16 - (beside ? controls.offsetWidth + 8 : 0);
    // In portrait the width decides: the device keyboard takes the height.
    const height = portrait ? Infinity : viewHeight - 16 - (beside ? 0 : controls.offsetHeight + 8);
    // A 4:3 screen whatever the numbers of rows and columns.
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
  function scrollCursorIntoView() {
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

  window.addEventListener('resize', fitScreen);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', () => { fitScreen(); scrollCursorIntoView(); });
  }

  // ---- Measurements for the benchmark ---------------------------------------------

  const timing = { firstPrompt: null, keyToFrame: [] };
  let keyTime = null;
  window.vorlineTiming = timing;
  function noteFrame() {
    const since = keyTime;
    keyTime = null;
    if (timing.firstPrompt === null || since !== null) {
      requestAnimationFrame((t) => {
        if (timing.firstPrompt === null) timing.firstPrompt = t;
        if (since !== null) timing.keyToFrame.push(t - since);
      });
    }
  }

  // ---- Input ----------------------------------------------------------------------

  document.addEventListener('keydown', (event) => {
    unlockAudio();
    if (event.target === touchInput && takenByTouchInput(event)) return;
    if (event.target === restartButton && (event.key === 'Enter' || event.key === ' ')) return;
    if (ended) {
      if (event.key === 'Enter') { event.preventDefault(); start(); }
      return;
    }
    if (event.isComposing || leftToBrowser(event)) return;
    const key = keyFor(event);
    if (key === null) return;
    event.preventDefault();
    keyTime = event.timeStamp;
    pushKey(key);
  });

  document.addEventListener('paste', (event) => {
    if (ended) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    typeText(text);
  });

  // The buttons under the screen act on release and leave the focus alone.
  for (const button of document.querySelectorAll('[data-key]')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      unlockAudio();
      pushKey(keys[button.dataset.key]);
    });
  }

  // ---- Touch: the device's own keyboard -----------------------------------------------

  // Text from the device keyboard: what a composition has put in so far.
  let composed = '';

  // Keys on the hidden input that its input events bring anyway.
  function takenByTouchInput(event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      if (ended) start(); else pushKey(keys.enter);
      return true;
    }
    if (event.key === 'Backspace' && !event.ctrlKey && !event.altKey) {
      event.preventDefault();  // no input event follows
      pushKey(keys.backspace);
      return true;
    }
    // Characters come as input events; Unidentified is a composing keyboard.
    return event.isComposing || event.key === 'Unidentified' || event.key === 'Process' ||
      ([...event.key].length === 1 && !event.ctrlKey && !event.altKey);
  }

  function takeComposed(text) {
    let common = 0;
    while (common < composed.length && common < text.length && composed[common] === text[common]) common++;
    for (let i = common; i < composed.length; i++) pushKey(keys.backspace);
    typeText(text.slice(common));
    composed = text;
  }

  touchInput.addEventListener('beforeinput', (event) => {
    unlockAudio();
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
      case 'insertFromPaste':
      case 'insertFromDrop':
        if (event.isComposing) return;
        event.preventDefault();
        typeText(event.data !== null ? event.data : (event.dataTransfer ? event.dataTransfer.getData('text/plain') : ''));
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        event.preventDefault();
        pushKey(keys.enter);
        break;
      case 'deleteContentBackward':
        if (event.isComposing) return;
        event.preventDefault();
        pushKey(keys.backspace);
        break;
      default:
        if (!event.isComposing) event.preventDefault();
    }
    if (!event.isComposing) touchInput.value = '';
  });
  touchInput.addEventListener('input', (event) => {
    if (event.isComposing) { takeComposed(touchInput.value); return; }
    // Whatever got through unprevented is typed once, then emptied.
    if (touchInput.value !== '') typeText(touchInput.value.slice(composed.length));
    composed = '';
    touchInput.value = '';
  });
  touchInput.addEventListener('compositionend', () => {
    takeComposed(touchInput.value);
    composed = '';
    touchInput.value = '';
  });

  screen.addEventListener('click', () => {
    unlockAudio();
    if (!coarse.matches) return;
    touchInput.focus({ preventScroll: true });
  });

  start();
})();
