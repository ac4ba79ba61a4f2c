// The benchmark's timing hooks (bench/web_bench.py adds them to the page
// before it loads): the first prompt drawn, and each key to the paint of the
// update that shows it.
(() => {
  const timing = { firstPrompt: null, keyToUpdate: [] };
  window.vorlineTiming = timing;
  let keyTime = null;
  document.addEventListener('keydown', (event) => { keyTime = event.timeStamp; }, true);
  document.addEventListener('vorline-update', () => {
    const since = keyTime;
    keyTime = null;
    if (timing.firstPrompt === null || since !== null) {
      requestAnimationFrame((t) => {
        if (timing.firstPrompt === null) timing.firstPrompt = t;
        if (since !== null) timing.keyToUpdate.push(t - since);
      });
    }
  }, true);
})();
