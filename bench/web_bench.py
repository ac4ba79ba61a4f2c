"""Figures of the page in headless Chromium, medians of 5: navigation to the
first prompt drawn on a first visit and on a second, served from the service
worker's cache; a keydown to the frame that shows it, and the size of the
site. The reference, measured in the same run, is a blank page's first frame.

Run through bench/run-web.
"""
import gzip
import os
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
    if cached != driver.execute_script("return !!navigator.serviceWorker.controller"):
        raise AssertionError(f"the page {'was not' if cached else 'was'} served by the worker")
    return driver.execute_script("return window.vorlineTiming.firstPrompt")


def first_visit(driver, site, servers):
    """On an address of its own, nothing of the site kept from before; the
    servers stay to the end, so that no address comes round again."""
    server = support.serve(site)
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


def key_to_frame(driver, base):
    page = support.Page(driver, base)
    page.open()
    times = []
    for digit in "12345":
        page.step(("type", digit))
        page.wait_until(lambda: driver.execute_script(
            "return window.vorlineTiming.keyToFrame.length") == len(times) + 1, "the frame")
        times.append(driver.execute_script("return window.vorlineTiming.keyToFrame.at(-1)"))
    return statistics.median(times)


def main():
    site = support.SITE
    names = sorted(os.listdir(site))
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
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        base = f"http://127.0.0.1:{server.server_port}"
        blank_base = f"http://127.0.0.1:{blank_server.server_port}"
        blank = statistics.median(first_frame_of_blank_page(driver, blank_base) for _ in range(RUNS))
        prompt = statistics.median(first_visit(driver, site, servers) for _ in range(RUNS))
        cached = statistics.median(second_visits(driver, base))
        key = statistics.median(key_to_frame(driver, base) for _ in range(RUNS))
    finally:
        support.stop_chromium(driver)
        for each in servers:
            support.stop_serving(each)
    print(f"navigation to first prompt drawn: {prompt:7.1f} ms (median of {RUNS}; target 300)")
    print(f"  second visit, from the cache:   {cached:7.1f} ms (median of {RUNS})")
    print(f"  blank page's first frame:       {blank:7.1f} ms (reference; ratio {prompt / blank:.2f})")
    print(f"keydown to the frame showing it:  {key:7.1f} ms (median of {RUNS} runs of 5 keys; target 16)")
    print(f"site: {raw} bytes raw, {packed} bytes gzip -9, in {len(names)} files (target 600 KB raw)")
    for name in names:
        print(f"  {name:20} {os.path.getsize(os.path.join(site, name)):8} bytes")


if __name__ == "__main__":
    main()
