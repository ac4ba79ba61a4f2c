"""Figures of the page in headless Chromium, medians of 5: navigation to the
first prompt drawn on a first visit and on a second, served from the service
worker's cache, and on a first visit over an emulated slow 4G connection from
a server that compresses as most static hosts do (with the layout shift of
those loads); a keydown to the frame that shows it, the longest task of
large pastes, and the size of the site. The reference, measured in the same
run, is a blank page's first frame.

Run through bench/run-web.
"""
import gzip
import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
import page_support as support  # noqa: E402

RUNS = 5


def first_frame_of_blank_page(driver, base):
    driver.get(base + "/blank.html")
    return driver.execute_async_script(
        "const done = arguments[0]; requestAnimationFrame((t) => done(t));")


def first_prompt(driver, base, cached):
    driver.get(base + "/")
    page = support.Page(driver, base)
    page.wait_idle()
    page.wait_until(lambda: driver.execute_script(
        "return window.vorlineTiming.firstPrompt !== null"), "the first frame")
    # Whether the worker served the page itself (it may take the page later).
    if cached != driver.execute_script("return performance.getEntriesByType('navigation')[0].workerStart > 0"):
        raise AssertionError(f"the page {'was not' if cached else 'was'} served by the worker")
    return driver.execute_script("return window.vorlineTiming.firstPrompt")


# Slow 4G as the browsers' tools have it: 150 ms round trips, 1.6 Mbit/s down.
SLOW_4G = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
           "uploadThroughput": 750e3 / 8}

LAYOUT_SHIFT = """
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.layoutShift += e.value;
    }).observe({ type: 'layout-shift', buffered: true });"""


def first_prompt_on_slow_4g(driver, site, servers, static=False):
    """A first visit from a server that compresses, on a phone's CPU (four
    times slower); static, the reference page instead."""
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_4G)
    driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
    try:
        if static:
            return static_first_frame(driver, site, servers), 0
        prompt = first_visit(driver, site, servers, compress=True)
        driver.execute_async_script("""
            const done = arguments[0];
            document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(done)));""")
        return prompt, driver.execute_script("return window.layoutShift")
    finally:
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


# The reference for the first visit: a static page of the same bytes. The
# site's files with its index.html showing the first prompt as text; the
# scripts it would run are preloaded in their place and read as data, as
# the page's program is, so that the browser fetches and reads the same
# bytes; its first frame once they have all come and the font is ready.
STATIC_SCRIPTS = {
    '<script src="offline.js" defer></script>': '<link rel="preload" href="offline.js" as="fetch" crossorigin>',
    '<script src="vorline.js" defer></script>': '<link rel="preload" href="vorline.js" as="fetch" crossorigin>',
    '<script type="module" src="page.js"></script>':
        '<link rel="preload" href="page.js" as="fetch" crossorigin>\n'
        '<script>Promise.all(["offline.js", "vorline.js", "page.js", "vorline.wasm"].map((name) => '
        'fetch(name).then((r) => r.arrayBuffer()))).then(() => document.fonts.ready).then(() => '
        'requestAnimationFrame((t) => { window.staticFrame = t; }));</script>',
    '<html lang="en">': '<html lang="en" class="fitted">',
    '<div id="rows"></div>': '<div id="rows"><div class="row">Input your wis: </div></div>',
}


def static_site(site):
    """A copy of the site with the reference page as its index.html."""
    folder = os.path.join(os.path.dirname(site), "bench-static")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(site, folder)
    with open(os.path.join(site, "index.html"), encoding="utf-8") as file:
        page = file.read()
    for old, new in STATIC_SCRIPTS.items():
        if page.count(old) != 1:
            raise SystemExit(f"web_bench.py: index.html has not one {old}")
        page = page.replace(old, new)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as file:
        file.write(page)
    return folder


def static_first_frame(driver, folder, servers):
    server = support.serve(folder, compress=True)
    servers.append(server)
    driver.get(f"http://127.0.0.1:{server.server_port}/")
    support.Page(driver, "").wait_until(
        lambda: driver.execute_script("return window.staticFrame !== undefined"), "the static page's frame")
    return driver.execute_script("return window.staticFrame")


def paste(driver, base, unit, count):
    """The longest task and the time until the program waits again, for a
    paste of unit repeated count times on a fresh page."""
    page = support.Page(driver, base)
    page.open()
    driver.execute_script("""
        window.longestTask = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.longestTask = Math.max(window.longestTask, e.duration);
        }).observe({ type: 'longtask' });
        window.pasteStart = performance.now();
        const data = new DataTransfer();
        data.setData('text/plain', arguments[0].repeat(arguments[1]));
        document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));""",
                          unit, count)
    page.wait_until(lambda: driver.execute_script("return window.vorlinePage.idle()"), "the paste")
    settled = driver.execute_script("return performance.now() - window.pasteStart")
    driver.execute_async_script("requestAnimationFrame(() => setTimeout(arguments[0], 0))")
    return driver.execute_script("return window.longestTask"), settled


def first_visit(driver, site, servers, compress=False):
    """On an address of its own, nothing of the site kept from before; the
    servers stay to the end, so that no address comes round again."""
    server = support.serve(site, compress=compress)
    servers.append(server)
    return first_prompt(driver, f"http://127.0.0.1:{server.server_port}", cached=False)


def second_visits(driver, base):
    """After a visit that installed the worker; the server is still there,
    only asked whether the worker is new."""
    page = support.Page(driver, base)
    page.open()
    # Active, though maybe not over this page: it may have come while the
    # page was on its way.
    driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
    return [first_prompt(driver, base, cached=True) for _ in range(RUNS)]


def key_to_update(driver, base):
    page = support.Page(driver, base)
    page.open()
    times = []
    for digit in "12345":
        page.step(("type", digit))
        page.wait_until(lambda: driver.execute_script(
            "return window.vorlineTiming.keyToUpdate.length") == len(times) + 1, "the update")
        times.append(driver.execute_script("return window.vorlineTiming.keyToUpdate.at(-1)"))
    return statistics.median(times)


def main():
    site = support.SITE
    names = sorted(os.path.relpath(os.path.join(folder, name), site)
                   for folder, _, files in os.walk(site) for name in files)
    raw = sum(os.path.getsize(os.path.join(site, n)) for n in names)
    packed = sum(len(gzip.compress(open(os.path.join(site, n), "rb").read(), 9)) for n in names)
    blank_dir = os.path.join(os.path.dirname(site), "bench-blank")
    os.makedirs(blank_dir, exist_ok=True)
    with open(os.path.join(blank_dir, "blank.html"), "w") as blank:
        blank.write("<!DOCTYPE html><title>blank</title><p>blank</p>")
    server = support.serve(site)
    blank_server = support.serve(blank_dir)
    servers = [server, blank_server]
    driver = support.start_chromium()
    try:
        with open(os.path.join(os.path.dirname(__file__), "web_timing.js")) as hooks:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": hooks.read()})
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        base = f"http://127.0.0.1:{server.server_port}"
        blank_base = f"http://127.0.0.1:{blank_server.server_port}"
        blank = statistics.median(first_frame_of_blank_page(driver, blank_base) for _ in range(RUNS))
        prompt = statistics.median(first_visit(driver, site, servers) for _ in range(RUNS))
        cached = statistics.median(second_visits(driver, base))
        key = statistics.median(key_to_update(driver, base) for _ in range(RUNS))
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LAYOUT_SHIFT})
        static = static_site(site)
        slow, slow_static = [], []
        for _ in range(RUNS):
            slow.append(first_prompt_on_slow_4g(driver, site, servers))
            slow_static.append(first_prompt_on_slow_4g(driver, static, servers, static=True)[0])
        slow_prompt = statistics.median(p for p, _ in slow)
        static_prompt = statistics.median(slow_static)
        shift = max(s for _, s in slow)
        pastes = {n: paste(driver, base, "1x\r", n // 3) for n in (10_000, 100_000, 1_000_000)}
        lone_line = {n: paste(driver, base, "1", n) for n in (100_000, 1_000_000)}
    finally:
        support.stop_chromium(driver)
        for each in servers:
            support.stop_serving(each)
    print(f"navigation to first prompt drawn: {prompt:7.1f} ms (median of {RUNS}; target 300)")
    print(f"  second visit, from the cache:   {cached:7.1f} ms (median of {RUNS})")
    print(f"  blank page's first frame:       {blank:7.1f} ms (reference; ratio {prompt / blank:.2f})")
    print(f"keydown to the frame showing it:  {key:7.1f} ms (median of {RUNS} runs of 5 keys; target 16)")
    print(f"first prompt on slow 4G, 4x CPU:  {slow_prompt:7.1f} ms (median of {RUNS}; compressed)")
    print(f"  a static page of the same bytes: {static_prompt:6.1f} ms (reference; ratio "
          f"{slow_prompt / static_prompt:.2f}; goal 1.10)")
    print(f"  layout shift of those loads:    {shift:7.3f} (largest of {RUNS}; goal 0)")
    # The browser reports the tasks of 50 ms and more only.
    task = lambda longest: f"{longest:5.1f} ms" if longest else "none of 50 ms or more"
    for length, (longest, settled) in pastes.items():
        print(f"paste of {length:>9} characters: longest task {task(longest)}, "
              f"all typed in {settled / 1000:6.2f} s (lines of '1x'; goal: no task over 50 ms)")
    for length, (longest, settled) in lone_line.items():
        print(f"paste of one line of {length:>9}: longest task {task(longest)}, "
              f"all typed in {settled / 1000:6.2f} s")
    print(f"site: {raw} bytes raw, {packed} bytes gzip -9, in {len(names)} files (target 600 KB raw)")
    for name in names:
        print(f"  {name:20} {os.path.getsize(os.path.join(site, name)):8} bytes")


if __name__ == "__main__":
    main()
