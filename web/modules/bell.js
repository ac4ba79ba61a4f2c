// The bell: a short tone (once the page may sound: after the first key or
// tap), a mark on the screen's outline (a flash, or without motion a steady
// outline for a moment) and a word for a screen reader (announcer.js, which
// hears it as a vorline-bell event). Bells that come faster than the page is
// painted (a refused paste) show once a paint; a tone is not started again
// while one sounds.
const screen = document.getElementById('screen');
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// How long the steady mark stays, in milliseconds: long enough to be seen.
const steadyMark = 400;

let audio = null;
let flashPending = false;
let lastTone = -Infinity;
let markTimer = 0;

export function unlockAudio() {
  if (audio === null && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === 'suspended') audio.resume();
}

function unmark() {
  clearTimeout(markTimer);
  screen.classList.remove('flash');
}

function flash() {
  flashPending = false;
  unmark();
  void screen.offsetWidth;  // starts the flash over
  screen.classList.add('flash');
  // Without motion there is no animation to end the mark.
  if (reducedMotion.matches) markTimer = setTimeout(unmark, steadyMark);
}

function tone() {
  if (audio === null || audio.state !== 'running' || audio.currentTime - lastTone < 0.12) return;
  lastTone = audio.currentTime;
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  oscillator.type = 'square';
  oscillator.frequency.value = 800;
  gain.gain.value = 0.08;
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start();
  oscillator.stop(audio.currentTime + 0.12);
}

export function ringBell() {
  screen.dataset.bells = String(Number(screen.dataset.bells || 0) + 1);
  tone();
  if (!flashPending) {
    flashPending = true;
    requestAnimationFrame(flash);
  }
  screen.dispatchEvent(new CustomEvent('vorline-bell', { bubbles: true }));
}

screen.addEventListener('animationend', (event) => { if (event.target === screen) unmark(); });
