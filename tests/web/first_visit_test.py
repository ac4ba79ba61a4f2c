"""The first visit: the server is asked for each file of the site once, by
the page and the service worker's install together, the manifest's icons
not by the install, and the worker's cache still holds every file it keeps with
this build's bytes."""
import collections
import functools
import http.server
import json
import os
import threading
import unittest

import page_support as support

WORKER = "service-worker.js"
MANIFEST_ICONS = {"/icon-192.png", "/icon-512.png", "/icon-maskable-512.png"}


def site_files():
    """The files the worker caches, by path, with their integrity hashes."""
    with open(os.path.join(support.SITE, WORKER), encoding="utf-8") as file:
        worker = file.read()
    start = worker.index("const FILES = ") + len("const FILES = ")
    files = json.JSONDecoder().raw_decode(worker[start:])[0]
    return {"/" + name.removeprefix("./"): integrity for name, integrity in files.items()}


def recording(handler):
    """handler that also notes, for each request, what the browser meant it
    for (Sec-Fetch-Dest): the worker's own fetches are "empty", the
    browser's icons "image"."""
    class Recording(handler):
        def send_head(self):
            self.server.purposes.append((self.path, self.headers.get("Sec-Fetch-Dest")))
            return super().send_head()
    return Recording


def serve(compress):
    handler = recording(support._CompressingHandler if compress else support._Handler)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(handler, directory=support.SITE))
    server.requested = []
    server.purposes = []
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


CACHED = """
const done = arguments[0];
(async () => {
  const names = await caches.keys();
  const files = {};
  for (const name of names) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
      files[new URL(request.url).pathname] = 'sha256-' + btoa(String.fromCharCode(...digest));
    }
  }
  return { names, files };
})().then(done, (error) => done({ error: String(error) }));
"""


class FirstVisit(unittest.TestCase):
    def test_each_file_fetched_once_and_the_cache_complete(self):
        files = site_files()
        for compress in (False, True):
            with self.subTest(compressed=compress):
                # A profile of its own: nothing cached yet.
                driver = support.start_chromium()
                self.addCleanup(support.stop_chromium, driver)
                driver.set_script_timeout(30)
                server = serve(compress)
                self.addCleanup(support.stop_serving, server)
                page = support.Page(driver, f"http://127.0.0.1:{server.server_port}")
                page.open()
                page.wait_until(
                    lambda: driver.execute_script("return !!navigator.serviceWorker.controller"),
                    "the worker to take the page")
                cached = driver.execute_async_script(CACHED)
                requested = list(server.requested)
                # The manifest's icons only as the browser asks for them.
                self.assertEqual(set(requested) - MANIFEST_ICONS, set(files) | {"/" + WORKER}, requested)
                self.assertEqual(set(files) & MANIFEST_ICONS, set())
                # The worker is registered once the page is up: its install
                # asks only for what the page had not, each once.
                registered = requested.index("/" + WORKER)
                by_page = set(requested[:registered])
                by_install = [path for path, purpose in server.purposes[registered + 1:]
                              if purpose == "empty"]
                self.assertEqual(by_page & set(by_install), set(), server.purposes)
                self.assertEqual(len(by_install), len(set(by_install)), server.purposes)
                # The tab's icon is inside the page, the manifest's are the
                # browser's alone: with or without a Last-Modified from the
                # host, nothing is asked for twice.
                asked = collections.Counter(requested)
                self.assertEqual({path: n for path, n in asked.items() if n != 1}, {}, requested)
                self.assertEqual(len(cached.get("names", [])), 1, cached)
                self.assertEqual(cached["files"], files)


if __name__ == "__main__":
    unittest.main(verbosity=2)
