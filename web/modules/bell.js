// The bell: a short tone (once the page may sound: after the first key or
// tap) and a flash of the screen. Bells that come faster than the frames (a
// refused paste) flash and sound once a frame.
const screen = document.getElementById('screen');

let audio = null;
let flashPending = false;
let lastTone = -Infinity;

export function unlockAudio() {
  if (audio === null && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === 'suspended') audio.resume();
}

function flash() {
  flashPending = false;
  screen.classList.remove('flash');
  void screen.offsetWidth;  // starts the flash over
  screen.classList.add('flash');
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
}

screen.addEventListener('animationend', () => screen.classList.remove('flash'));
