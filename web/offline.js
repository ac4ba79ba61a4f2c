// The installed page and the page with the network absent: links the
// manifest and registers the service worker (service-worker.js) once the
// first prompt is up, says when a new version of the site is ready, and has
// the next restart load it rather than change the page under a running
// program. Where registration fails (no service workers, an origin that is
// not secure) the page runs as ever.
'use strict';

// Opened from disk (file://) most browsers run none of the page's modules, or
// fetch neither the program nor its font. This script, a classic one, still
// runs: when the page's own has not started once everything has loaded, it
// says what to do instead.
(() => {
  if (window.location.protocol !== 'file:') return;
  window.addEventListener('load', () => {
    const screen = document.getElementById('screen');
    if (window.vorlinePage && screen.dataset.state !== 'failed') return;
    const failure = document.getElementById('failure');
    failure.textContent = 'This page needs a web server: opened from disk, the browser does not load '
      + 'its program. In the folder of the site, start one with python3 -m http.server (or, in '
      + "vorline's source, scripts/serve-web) and open http://127.0.0.1:8000/. Or open vorline.html, "
      + 'the page in one file, which runs from disk.';
    for (const id of ['screen', 'keys', 'keyboard-help']) document.getElementById(id).style.display = 'none';
    screen.dataset.state = 'failed';
    document.documentElement.classList.add('fitted');
    failure.hidden = false;
  });
})();

(() => {
  if (window.location.protocol === 'file:') return;
  const screen = document.getElementById('screen');
  // Once the first prompt is up (at once if it is).
  function whenUp(then) {
    if (screen.dataset.state === 'waiting' || screen.dataset.state === 'ended') then();
    else screen.addEventListener('vorline-wait', then, { once: true });
  }

  // The manifest, and the icon the browser then asks for, are the installed
  // app's: linked once the first prompt is up, so that the first visit
  // fetches nothing before it that it does not show.
  whenUp(() => {
    const link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.appendChild(link);
  });

  const workers = navigator.serviceWorker;
  if (!workers) return;
  const notice = document.getElementById('update');
  let waiting = null;  // the new version's worker, installed and waiting
  let takingOver = false;

  function ready(worker) {
    waiting = worker;
    notice.hidden = false;
  }

  function watch(registration) {
    // Only a page under a worker has a version to replace.
    if (registration.waiting && workers.controller) ready(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && workers.controller) ready(worker);
      });
    });
  }

  // The restart of page.js: with a new version told, a reload onto it.
  screen.addEventListener('vorline-restart', (event) => {
    if (!waiting) return;
    event.preventDefault();
    if (takingOver) return;
    takingOver = true;
    const reload = () => window.location.reload();
    // Taken over already (from another tab) or replaced by a newer one:
    // whatever is current will do.
    if (waiting.state !== 'installed') {
      reload();
      return;
    }
    workers.addEventListener('controllerchange', reload);
    waiting.addEventListener('statechange', () => {
      if (waiting.state === 'redundant') reload();
    });
    waiting.postMessage('take-over');
  });

  // The worker's install fetches every file: not before the first prompt.
  function register() {
    workers.register('service-worker.js').then(watch).catch(() => {});
  }
  whenUp(register);
})();
