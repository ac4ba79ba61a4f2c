// The bell: a short tone (once the page may sound: after the first key or
// tap) and a flash of the screen.
const screen = document.getElementById('screen');

let audio = null;
export function unlockAudio() {
  if (audio === null && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === 'suspended') audio.resume();
}

export function ringBell() {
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
