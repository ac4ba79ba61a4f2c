"""The dialogue, editing and the cells' alignment in the other engines:
WebKitGTK (Debian's webkit2gtk-driver, its MiniBrowser under Xvfb, keys as
WebDriver actions) and Gecko (Debian's firefox-esr, driven by puppeteer-core
over WebDriver BiDi through gecko_bridge.mjs). Screens are compared with the
Linux program for the same keys."""
import glob
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from selenium import webdriver

import page_support as support
from look_test import MEASURE, lined_up

HERE = os.path.dirname(os.path.abspath(__file__))
server = None


def setUpModule():
    global server
    server = support.serve(support.SITE)


def tearDownModule():
    support.stop_serving(server)


class Xvfb:
    """A display of its own for the engine that needs one."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vorline-xvfb-")
        ready, writer = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1600x1000x24",
                                         "-nolisten", "tcp"], pass_fds=(writer,),
                                        stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(ready) as display:
            self.display = ":" + display.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def start_webkit():
    """WebKitGTK's MiniBrowser under an Xvfb of its own: (xvfb, driver)."""
    xvfb = Xvfb()
    options = webdriver.WebKitGTKOptions()
    options.binary_location = glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser")[0]
    options.add_argument("--automation")
    os.environ["DISPLAY"] = xvfb.display
    return xvfb, webdriver.WebKitGTK(options=options)


class GeckoDriver:
    """The part of a selenium driver the page's tests use, for Firefox."""

    def __init__(self, width, height):
        self.process = subprocess.Popen(
            ["node", os.path.join(HERE, "gecko_bridge.mjs"), "/usr/bin/firefox-esr", str(width), str(height)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def call(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if "error" in answer:
            raise AssertionError(f"Firefox: {answer['error']}")
        return answer["value"]

    def get(self, url):
        self.call(op="goto", url=url)

    def execute_script(self, body, *args):
        return self.call(op="eval", body=body, args=list(args))

    def set_window_size(self, width, height):
        self.call(op="viewport", width=width, height=height)

    def quit(self):
        self.process.stdin.write(json.dumps({"op": "quit"}) + "\n")
        self.process.stdin.close()
        self.process.wait(timeout=30)


class GeckoPage(support.Page):
    def step(self, step):
        self.driver.call(op="keys", steps=[list(step)])
        self.script.append(step)
        self.wait_idle()


class EngineCases:
    """The cases every engine runs; page is the engine's Page."""

    def expect_same_screen(self, script):
        self.page.open()
        self.page.run(script)
        support.expect_screen_like_linux(self, self.page, script)

    def test_dialogue_to_a_wrong_answer(self):
        self.expect_same_screen([("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter"),
                                 ("type", "x"), ("key", "Enter")])

    def test_editing_keys(self):
        self.expect_same_screen([
            ("type", "12345"), ("key", "Home"), ("key", "Right"), ("key", "Ins"), ("type", "99"),
            ("key", "Ins"), ("type", "7"), ("key", "Del"), ("key", "End"), ("key", "Backspace"),
            ("key", "Left", 2), ("type", "11 22"), ("key", "Ctrl-Left"), ("key", "Ctrl-End"),
            ("key", "Tab"), ("type", "4")])

    def test_every_cell_lines_up(self):
        for width, height in ((1280, 800), (1024, 700), (700, 500)):
            with self.subTest(size=f"{width}x{height}"):
                self.driver.set_window_size(width, height)
                self.page.open()
                self.page.run([("type", "1x" * 30 + "é"), ("key", "Enter")])
                for row in (1, 3):
                    m = self.driver.execute_script(MEASURE, row)
                    self.assertEqual(m["cells"], 80, m)
                    self.assertTrue(lined_up(m), f"row {row} at {width}x{height}: {m}")


class WebKit(EngineCases, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.driver = start_webkit()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.xvfb.stop()

    def setUp(self):
        self.driver.set_window_size(1280, 800)
        self.page = support.Page(self.driver, f"http://127.0.0.1:{server.server_port}")


class Gecko(EngineCases, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = GeckoDriver(1280, 800)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.driver.set_window_size(1280, 800)
        self.page = GeckoPage(self.driver, f"http://127.0.0.1:{server.server_port}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
