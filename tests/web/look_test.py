"""How the page looks in headless Chromium: browser zoom, reduced motion,
cells that line up at every size, nothing moving as it loads, and what it
says when the program's files do not load."""
import os
import shutil
import tempfile
import unittest

import page_support as support

server = None
driver = None

WIDTH, HEIGHT = 1280, 800


def setUpModule():
    global server, driver
    server = support.serve(support.SITE)
    driver = support.start_chromium(WIDTH, HEIGHT)


def tearDownModule():
    support.stop_chromium(driver)
    support.stop_serving(server)


# The drawn place of each cell of a row against its own, in cells and in
# device pixels (an engine may put each glyph on a whole pixel); the font's
# size in device pixels and the screen's box. In the reading view a row's
# cells go on along the lines it wraps to.
MEASURE = """
    const screen = document.getElementById('screen');
    const row = screen.querySelector('[data-row="' + arguments[0] + '"]');
    const box = screen.getBoundingClientRect();
    const wrap = Number(screen.style.getPropertyValue('--wrap-columns')) || 80;
    const cell = box.width / wrap;
    const line = parseFloat(screen.style.getPropertyValue('--cell-height'));
    let worst = 0;
    let at = 0;
    let firstTop = null;
    for (const span of row.children) {
      const text = span.firstChild;
      for (let i = 0; i < text.length; i++, at++) {
        const range = document.createRange();
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        // The first cell of a wrapped line: some engines give the line's end too.
        const rects = range.getClientRects();
        const place = rects[rects.length - 1];
        if (firstTop === null) firstTop = place.top;
        worst = Math.max(worst, Math.abs(place.left - box.left - (at % wrap) * cell) / cell,
                         Math.abs(place.top - firstTop - Math.floor(at / wrap) * line) / line);
      }
    }
    return { worst, worstPixels: worst * cell * devicePixelRatio, cells: at, wrap,
             glyph: parseFloat(getComputedStyle(screen).fontSize) * devicePixelRatio,
             box: box.toJSON(), view: [innerWidth, innerHeight],
             scroll: [document.documentElement.scrollWidth, document.documentElement.clientWidth] };"""


class LookTest(unittest.TestCase):
    def setUp(self):
        self.page = support.Page(driver, f"http://127.0.0.1:{server.server_port}")

    def zoom(self, factor):
        """Browser zoom: fewer CSS pixels to the window, more device pixels to each."""
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": round(WIDTH / factor), "height": round(HEIGHT / factor),
            "deviceScaleFactor": factor, "mobile": False})

    def tearDown(self):
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def measure(self, row=1):
        return driver.execute_script(MEASURE, row)


def lined_up(m):
    """Within a tenth of a cell, or within the whole pixel the engine put it on."""
    return m["worst"] < 0.1 or m["worstPixels"] <= 1.001


class Zoom(LookTest):
    CURSOR = """
        const c = document.getElementById('cursor').getBoundingClientRect();
        return [c.left >= 0 && c.right <= innerWidth, c.width > 0];"""

    def test_text_grows_with_every_zoom_step_and_rows_wrap_rather_than_run_off(self):
        # Windows of 1280 and, at device scale 3, 1500 device pixels.
        for scale, width, height in ((1, 1280, 800), (2, 1280, 800), (3, 500, 333)):
            last = None
            for factor in (1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4):
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": round(width / factor), "height": round(height / factor),
                    "deviceScaleFactor": scale * factor, "mobile": False})
                self.page.open()
                self.page.run([("type", "1" * 63)])
                m = self.measure()
                where = f"scale {scale}, zoom {factor}: {m}"
                self.assertEqual(m["cells"], 80, where)
                self.assertTrue(lined_up(m), where)
                self.assertLessEqual(m["box"]["right"], m["view"][0], where)
                self.assertLessEqual(m["scroll"][0], m["scroll"][1], f"scrolls sideways at {where}")
                self.assertEqual(driver.execute_script(self.CURSOR), [True, True], where)
                # 80 columns when they fit, whole cells a line when not.
                self.assertEqual(m["wrap"] < 80, m["box"]["width"] / m["wrap"] * 80 > m["view"][0] - 16, where)
                if last is not None:
                    self.assertGreater(m["glyph"], last["glyph"], where)
                last = m
        # Back at 100 % the screen's own layout.
        self.zoom(1)
        self.page.open()
        self.assertEqual(self.measure()["wrap"], 80)

    def test_cells_line_up_at_every_window_size(self):
        for width, height in ((1280, 800), (1024, 768), (800, 600), (640, 480), (333, 500)):
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            self.page.open()
            self.page.run([("type", "1x" * 30 + "é")])
            m = self.measure()
            self.assertTrue(lined_up(m), f"{width}x{height}: {m}")


class ReducedMotion(LookTest):
    FLASH = """
        const done = arguments[0];
        requestAnimationFrame(() => requestAnimationFrame(() => {
          const screen = document.getElementById('screen');
          done([getComputedStyle(document.getElementById('cursor')).animationName,
                screen.classList.contains('flash'), getComputedStyle(screen).animationName]);
        }));"""

    def test_without_motion_the_cursor_is_steady_and_the_bell_does_not_flash(self):
        for reduce, want in ((False, ["cursor-blink", True, "flash"]), (True, ["none", True, "none"])):
            with self.subTest(reduce=reduce):
                driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
                    {"name": "prefers-reduced-motion", "value": "reduce" if reduce else "no-preference"}]})
                self.page.open()
                self.page.run([("key", "Up")])
                self.assertEqual(self.page.screen()["bells"], 1, self.page.dump())
                self.assertEqual(driver.execute_async_script(self.FLASH), want)


class Loading(LookTest):
    def test_nothing_moves_as_the_page_loads(self):
        script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.layoutShift = 0;
            new PerformanceObserver((list) => {
              for (const e of list.getEntries()) if (!e.hadRecentInput) window.layoutShift += e.value;
            }).observe({ type: 'layout-shift', buffered: true });"""})
        try:
            for _ in range(3):
                self.page.open()
                # Until the font is in and two frames are drawn with it.
                driver.execute_async_script("""
                    const done = arguments[0];
                    document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(done)));""")
                self.assertEqual(driver.execute_script("return window.layoutShift"), 0)
        finally:
            driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                   {"identifier": script["identifier"]})

    def test_a_missing_file_of_the_program_is_told(self):
        for missing in ("vorline.js", "vorline.wasm"):
            with self.subTest(missing=missing):
                folder = tempfile.mkdtemp(prefix="vorline-site-")
                try:
                    site = os.path.join(folder, "site")
                    shutil.copytree(support.SITE, site)
                    os.remove(os.path.join(site, missing))
                    broken = support.serve(site)
                    try:
                        driver.get(f"http://127.0.0.1:{broken.server_port}/")
                        page = support.Page(driver, "")
                        page.wait_until(lambda: driver.find_element("id", "failure").is_displayed(),
                                        f"the failure without {missing}")
                        self.assertIn("could not be loaded", driver.find_element("id", "failure").text)
                        self.assertIn(missing, driver.find_element("id", "failure").text)
                    finally:
                        support.stop_serving(broken)
                finally:
                    shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
