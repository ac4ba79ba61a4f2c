"""The page on an emulated phone (390x844, touch): the device's own keyboard
through a hidden input, the keys it lacks as buttons, the screen kept in
sight. Screens are compared with the Linux program for the same keys."""
import unittest

from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

import page_support as support
from page_test import WIS_PROMPT

WIDTH, HEIGHT = 390, 844

server = None
driver = None


def setUpModule():
    global server, driver
    server = support.serve(support.SITE)
    driver = support.start_chromium(WIDTH, HEIGHT, mobile=True)


def tearDownModule():
    support.stop_chromium(driver)
    support.stop_serving(server)


class Phone(unittest.TestCase):
    def setUp(self):
        driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {"pageScaleFactor": 1})
        self.page = support.Page(driver, f"http://127.0.0.1:{server.server_port}")
        self.page.open()
        self.linux_script = []

    def tap(self, selector):
        element = driver.find_element("css selector", selector)
        actions = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        actions.pointer_action.move_to(element).pointer_down().pointer_up()
        actions.perform()
        self.page.script.append(("tap", selector))
        self.page.wait_idle()

    def input_value(self):
        return driver.execute_script("return document.getElementById('touch-input').value")

    def insert_text(self, text, *linux_steps):
        """Text as a device keyboard inserts it: one input event."""
        driver.execute_cdp_cmd("Input.insertText", {"text": text})
        self.after_input(("insertText", text), linux_steps or [("type", text)])

    def delete_backward(self):
        driver.execute_script("""
            const input = document.getElementById('touch-input');
            input.dispatchEvent(new InputEvent('beforeinput', {
                inputType: 'deleteContentBackward', bubbles: true, cancelable: true }));""")
        self.after_input(("deleteContentBackward",), [("key", "Backspace")])

    def enter(self):
        for kind in ("keyDown", "keyUp"):
            driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                **({"text": "\r"} if kind == "keyDown" else {})})
        self.after_input(("Enter",), [("key", "Enter")])

    def after_input(self, step, linux_steps):
        self.page.script.append(step)
        self.linux_script.extend(linux_steps)
        self.page.wait_idle()
        self.assertEqual(self.input_value(), "", "the input keeps nothing")

    def expect_screen_like_linux(self, cursor=True):
        support.expect_screen_like_linux(self, self.page, self.linux_script, cursor=cursor)

    def test_tap_brings_up_the_device_keyboard(self):
        self.tap("#screen")
        self.assertEqual(driver.execute_script("return document.activeElement.id"), "touch-input")
        attributes = driver.execute_script("""
            const i = document.getElementById('touch-input');
            return [i.autocomplete, i.getAttribute('autocorrect'), i.autocapitalize, i.spellcheck];""")
        self.assertEqual(attributes, ["off", "off", "none", False])

    def test_dialogue_to_q_through_input_events(self):
        self.tap("#screen")
        self.insert_text("25")
        self.enter()
        self.insert_text("0")
        self.insert_text("7")
        self.delete_backward()
        self.enter()
        self.insert_text("x")
        self.enter()
        self.expect_screen_like_linux()
        self.insert_text("q")
        self.enter()
        self.assertEqual(self.page.state(), "ended", self.page.dump())
        self.expect_screen_like_linux(cursor=False)
        # Enter from the device keyboard starts again.
        self.tap("#screen")
        self.enter()
        self.assertEqual(self.page.screen()["rows"][0], WIS_PROMPT.ljust(80), self.page.dump())

    def test_word_composed_by_the_keyboard_is_typed_as_it_changes(self):
        self.tap("#screen")
        for text in ("2", "25", "24"):
            driver.execute_cdp_cmd("Input.imeSetComposition",
                                   {"text": text, "selectionStart": len(text), "selectionEnd": len(text)})
            self.page.script.append(("composition", text))
            self.page.wait_idle()
        self.insert_text("245")
        self.linux_script = [("type", "2"), ("type", "5"), ("key", "Backspace"), ("type", "4"),
                             ("type", "5")]
        self.expect_screen_like_linux()

    def test_a_composition_erases_only_what_it_typed(self):
        # What the PC refuses (kanji, full-width digits) is not typed while
        # composing, so nothing typed before is erased for it; refused in the
        # committed text, it sounds the bell.
        cases = [("kanji", ["に", "にじ"], "二十", [("type", "二"), ("type", "十")]),
                 ("full-width digits", ["２", "２５"], "25", [("type", "25")]),
                 ("digits, then changed", ["2", "25"], "24", [("type", "24")])]
        for name, compositions, commit, linux in cases:
            with self.subTest(name):
                self.page.open()
                self.tap("#screen")
                self.linux_script = []
                self.insert_text("1234")
                for text in compositions:
                    driver.execute_cdp_cmd("Input.imeSetComposition", {
                        "text": text, "selectionStart": len(text), "selectionEnd": len(text)})
                    self.page.script.append(("composition", text))
                    self.page.wait_idle()
                self.insert_text(commit, *linux)
                self.expect_screen_like_linux()

    def test_buttons_act_as_their_keys_once_per_tap(self):
        self.tap("#screen")
        self.insert_text("123")
        self.tap("[data-key=left]")
        self.tap("[data-key=insert]")
        self.linux_script += [("key", "Left"), ("key", "Ins")]
        self.insert_text("9")
        self.expect_screen_like_linux()
        self.tap("[data-key=escape]")
        self.linux_script.append(("key", "Esc"))
        self.insert_text("4")
        self.expect_screen_like_linux()
        self.assertEqual(driver.execute_script("return document.activeElement.id"), "touch-input",
                         "a button leaves the device keyboard up")
        self.tap("[data-key=ctrlBreak]")
        self.linux_script.append(("ctrl", "c"))
        self.expect_screen_like_linux(cursor=False)

    def test_every_button_is_large_enough_to_tap(self):
        sizes = driver.execute_script("""
            return [...document.querySelectorAll('#keys button')].map((b) => {
              const r = b.getBoundingClientRect();
              return [b.dataset.key, r.width, r.height]; });""")
        self.assertEqual(sorted(key for key, _, _ in sizes),
                         sorted(["keyLabels", "ctrlBreak", "escape", "insert", "left", "right",
                                 "home", "end", "del", "tab"]))
        for key, width, height in sizes:
            self.assertGreaterEqual(min(width, height), 44, key)

    def cursor_inside_visual_viewport(self):
        self.viewport = driver.execute_script("""
            const v = window.visualViewport;
            return [v.offsetLeft, v.offsetTop, v.width, v.height,
                    document.getElementById('cursor').getBoundingClientRect().toJSON()];""")
        return driver.execute_script("""
            const v = window.visualViewport;
            const c = document.getElementById('cursor').getBoundingClientRect();
            return c.top >= v.offsetTop && c.bottom <= v.offsetTop + v.height &&
                   c.left >= v.offsetLeft && c.right <= v.offsetLeft + v.width;""")

    def test_cursor_stays_inside_a_visual_viewport_of_half_the_height(self):
        self.tap("#screen")
        # Zoomed in twice: the visual viewport is half as high and half as wide.
        driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {"pageScaleFactor": 2})
        self.assertEqual(driver.execute_script("return window.visualViewport.height"), HEIGHT / 2)
        self.insert_text("1" * 50)
        self.assertTrue(self.cursor_inside_visual_viewport(), f"{self.viewport}\n{self.page.dump()}")
        self.insert_text("2" * 100)
        self.assertTrue(self.cursor_inside_visual_viewport(), f"{self.viewport}\n{self.page.dump()}")
        self.tap("[data-key=home]")
        self.assertTrue(self.cursor_inside_visual_viewport(), f"{self.viewport}\n{self.page.dump()}")

    def test_screen_scales_to_the_width_in_portrait(self):
        box = driver.execute_script(
            "return document.getElementById('screen').getBoundingClientRect().toJSON()")
        self.assertGreater(box["width"], WIDTH * 0.9)
        self.assertLessEqual(box["right"], WIDTH)
        self.assertAlmostEqual(box["width"] * 3 / 4, box["height"], delta=2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
