"""The page opened from disk (file://), as a user who saves or unpacks it
does. vorline.html, the page in one file, runs a whole dialogue with an
error, a start again and the end, fetching nothing, in Chromium (with the
network off), WebKitGTK and Firefox, and on an emulated phone; its screen is
the Linux program's for the same keys. The site's index.html, which Chromium and WebKit will not run
from disk, says so at once, on the page and as an alert."""
import os
import unittest

from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

import page_support as support
from engines_test import GeckoDriver, GeckoPage, start_webkit

ONE_FILE = os.environ["VORLINE_ONE_FILE"]
WIS = "Input your wis:"
NEEDS_A_SERVER = "This page needs a web server"
# An entry out of range, a pass, a start again and a second pass.
DIALOGUE = [("type", "99999"), ("key", "Enter"), ("type", "25"), ("key", "Enter"), ("type", "0"),
            ("key", "Enter"), ("type", "a"), ("key", "Enter"), ("type", "7"), ("key", "Enter"),
            ("type", "-3"), ("key", "Enter")]
FETCHED = "return performance.getEntriesByType('resource').map((e) => e.name)"
MESSAGE = """
    const failure = document.getElementById('failure');
    return { shown: !failure.hidden && failure.getClientRects().length > 0
               && getComputedStyle(failure).visibility === 'visible',
             role: failure.getAttribute('role'), text: failure.textContent,
             screenShown: document.getElementById('screen').getClientRects().length > 0 };"""


def disk_address(path):
    return "file://" + os.path.dirname(os.path.abspath(path))


class FromDisk:
    """The cases every engine runs; driver and page_class are the engine's."""
    runs_the_site = False

    def test_the_one_file_page_runs_the_dialogue_and_fetches_nothing(self):
        page = self.page_class(self.driver, disk_address(ONE_FILE))
        page.open(os.path.basename(ONE_FILE))
        page.run(DIALOGUE)
        support.expect_screen_like_linux(self, page, DIALOGUE)
        page.run([("type", "q"), ("key", "Enter")])
        self.assertEqual(page.state(), "ended", page.dump())
        self.assertEqual(self.driver.execute_script(FETCHED), [], page.dump())

    def test_the_site_from_disk_runs_or_says_it_needs_a_server(self):
        page = self.page_class(self.driver, disk_address(os.path.join(support.SITE, "index.html")))
        if self.runs_the_site:
            page.open("index.html")
            page.run(DIALOGUE)
            support.expect_screen_like_linux(self, page, DIALOGUE)
            return
        self.driver.get(page.base_url + "/index.html")
        page.wait_until(lambda: self.driver.execute_script(MESSAGE)["shown"], "the message")
        message = self.driver.execute_script(MESSAGE)
        self.assertEqual(message["role"], "alert")
        self.assertFalse(message["screenShown"], "an empty screen beside the message")
        for words in (NEEDS_A_SERVER, "python3 -m http.server", "scripts/serve-web", "vorline.html"):
            self.assertIn(words, message["text"])


class Chromium(FromDisk, unittest.TestCase):
    page_class = support.Page

    @classmethod
    def setUpClass(cls):
        cls.driver = support.start_chromium()
        support.record_live_region(cls.driver)
        cls.driver.execute_cdp_cmd("Network.enable", {})
        cls.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    @classmethod
    def tearDownClass(cls):
        support.stop_chromium(cls.driver)

    def test_a_reader_hears_the_one_file_page_and_the_message(self):
        page = support.Page(self.driver, disk_address(ONE_FILE))
        page.open(os.path.basename(ONE_FILE))
        self.assertEqual(support.heard(self.driver), [[[WIS]]], page.dump())
        self.driver.get(disk_address(os.path.join(support.SITE, "index.html")) + "/index.html")
        page.wait_until(lambda: self.driver.execute_script(MESSAGE)["shown"], "the message")
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}
        role = lambda n: n.get("role", {}).get("value")  # noqa: E731
        texts = [n for n in nodes if role(n) == "StaticText"
                 and NEEDS_A_SERVER in n.get("name", {}).get("value", "")]
        self.assertTrue(texts, "the message is not in the accessibility tree")
        node, roles = texts[0], []
        while node.get("parentId") in by_id:
            node = by_id[node["parentId"]]
            roles.append(role(node))
        self.assertIn("alert", roles)


class Phone(unittest.TestCase):
    """vorline.html on an emulated phone: the touch layout and the device's
    keyboard, as on the site."""

    def test_a_tap_and_the_device_keyboard_run_the_dialogue(self):
        driver = support.start_chromium(390, 844, mobile=True)
        self.addCleanup(support.stop_chromium, driver)
        page = support.Page(driver, disk_address(ONE_FILE))
        page.open(os.path.basename(ONE_FILE))
        touch_only = driver.execute_script(
            "return [...document.querySelectorAll('#keys .touch')].filter((b) => b.offsetWidth >= 44).length")
        self.assertEqual(touch_only, 6, "the buttons for Left, Right, Home, End, Del and Tab")
        actions = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        actions.pointer_action.move_to(driver.find_element("css selector", "#screen")).pointer_down().pointer_up()
        actions.perform()
        page.wait_idle()
        script = []
        for entry in ("25", "0"):
            driver.execute_cdp_cmd("Input.insertText", {"text": entry})
            for kind in ("keyDown", "keyUp"):
                driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                    "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                    **({"text": "\r"} if kind == "keyDown" else {})})
            script += [("type", entry), ("key", "Enter")]
            page.script = list(script)
            page.wait_idle()
        support.expect_screen_like_linux(self, page, script)


class WebKit(FromDisk, unittest.TestCase):
    page_class = support.Page

    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.driver = start_webkit()
        cls.driver.set_window_size(1280, 800)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.xvfb.stop()


class Gecko(FromDisk, unittest.TestCase):
    page_class = GeckoPage
    # Firefox loads a page's files from its own folder on disk.
    runs_the_site = True

    @classmethod
    def setUpClass(cls):
        cls.driver = GeckoDriver(1280, 800)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
