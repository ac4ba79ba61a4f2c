"""Key events as each layout and system sends them, input methods and
dictation, keyboard-only use, a held Enter after the end and large pastes,
in headless Chromium through its own protocol. Screens are compared with
the Linux program for the keys the PC would have given."""
import unittest

import page_support as support
from page_test import WIS_PROMPT

server = None
driver = None

CTRL, ALT, SHIFT, META = "ctrl", "alt", "shift", "meta"


def setUpModule():
    global server, driver
    server = support.serve(support.SITE)
    driver = support.start_chromium()


def tearDownModule():
    support.stop_chromium(driver)
    support.stop_serving(server)


def press(key, code, *modifiers, text=None):
    return ("press", key, code, modifiers, text)


def typed(text):
    return ("type", text)


class KeysTest(unittest.TestCase):
    def setUp(self):
        self.page = support.PageProtocol(driver, f"http://127.0.0.1:{server.server_port}")

    def run_steps(self, steps):
        for step in steps:
            if step[0] == "press":
                self.page.press(step[1], step[2], step[3], step[4])
            else:
                self.page.type_keys(step[1])

    def expect_like_linux(self, linux_script, cursor=True, bells=True):
        support.expect_screen_like_linux(self, self.page, linux_script, cursor=cursor, bells=bells)

    def active(self):
        return driver.execute_script(
            "const e = document.activeElement; return e.id || e.dataset.key || e.tagName")


class Layouts(KeysTest):
    # The page's key events and the keys the PC gives for them, sent to the
    # Linux program. Alt with a letter is refused with the bell, as Up is.
    cases = [
        ("Cyrillic Ctrl-T shows the key labels", [press("е", "KeyT", CTRL)], [("ctrl", "t")]),
        ("Cyrillic Ctrl-H erases a character", [typed("12"), press("р", "KeyH", CTRL)],
         [("type", "12"), ("ctrl", "h")]),
        ("Cyrillic Ctrl-U erases the entry", [typed("12"), press("г", "KeyU", CTRL)],
         [("type", "12"), ("ctrl", "u")]),
        ("Cyrillic Ctrl-C breaks", [typed("12"), press("с", "KeyC", CTRL)],
         [("type", "12"), ("ctrl", "c")]),
        ("Greek Ctrl-C breaks", [typed("7"), press("ψ", "KeyC", CTRL)], [("type", "7"), ("ctrl", "c")]),
        ("Cyrillic Alt-ef rings as Alt-A", [typed("12"), press("ф", "KeyA", ALT)],
         [("type", "12"), ("key", "Up")]),
        ("US Ctrl+Alt+A is Alt-A", [typed("12"), press("a", "KeyA", CTRL, ALT)],
         [("type", "12"), ("key", "Up")]),
        ("French letters where AZERTY has them, AltGr-0 as Ctrl+Alt",
         [press("a", "KeyQ", text="a"), press("z", "KeyW", text="z"),
          press("@", "Digit0", CTRL, ALT, text="@"), press("é", "Digit2", text="é")],
         [("type", "az@é")]),
        ("German AltGr as Ctrl+Alt, sharp s",
         [press("@", "KeyQ", CTRL, ALT, text="@"), press("{", "Digit7", CTRL, ALT, text="{"),
          press("|", "IntlBackslash", CTRL, ALT, text="|"), press("ß", "Minus", text="ß"),
          press("€", "KeyE", CTRL, ALT, text="€")],
         [("type", "@{|ß"), ("type", "€")]),
        ("German Ctrl-Z on the Y key", [typed("12"), press("z", "KeyY", CTRL)],
         [("type", "12"), ("ctrl", "z")]),
    ]

    def test_each_layout_gives_the_pc_keys(self):
        for name, steps, linux in self.cases:
            with self.subTest(name):
                self.page.open()
                self.run_steps(steps)
                self.expect_like_linux(linux)

    def test_german_alt_graph_state_types_its_character(self):
        # The protocol has no AltGraph modifier: the event is the page's own.
        self.page.open()
        driver.execute_script("""
            for (const [key, code] of [['@', 'KeyQ'], ['\\\\', 'Minus'], ['~', 'BracketRight']]) {
              document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {
                key, code, ctrlKey: true, altKey: true, modifierAltGraph: true,
                bubbles: true, cancelable: true }));
            }""")
        self.page.script.append(("AltGraph", "@ \\ ~"))
        self.page.wait_idle()
        self.expect_like_linux([("type", "@\\~")])


class Insert(KeysTest):
    def test_shift_insert_pastes_and_insert_toggles(self):
        self.page.open()
        self.page.watch_keys()
        self.page.type_keys("12")
        self.page.press("Insert", "Insert", SHIFT)
        self.assertEqual(self.page.prevented_keys()[-1], ["Insert", False], "the browser pastes")
        self.expect_like_linux([("type", "12")])
        self.page.press("Insert", "Insert")
        self.expect_like_linux([("type", "12"), ("key", "Ins")])


class Mac(KeysTest):
    def setUp(self):
        super().setUp()
        self.agent = driver.execute_script("return navigator.userAgent")
        driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {
            "userAgent": "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/537.36 "
                         "(KHTML, like Gecko) Chrome/120.0 Safari/537.36", "platform": "MacIntel"})

    def tearDown(self):
        driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {"userAgent": self.agent})

    def test_command_is_the_systems_and_option_types(self):
        self.page.open()
        self.assertEqual(driver.execute_script("return navigator.platform"), "MacIntel")
        self.page.watch_keys()
        for letter in "vcrlf":
            self.page.press(letter, "Key" + letter.upper(), META)
        self.assertEqual(self.page.prevented_keys(), [[letter, False] for letter in "vcrlf"],
                         "Command's keys are left to the browser")
        self.expect_like_linux([])
        # Option+L, Option+7, Option+5 of a German Mac.
        self.run_steps([press("@", "KeyL", ALT, text="@"), press("|", "Digit7", ALT, text="|"),
                        press("[", "Digit5", ALT, text="["), press("c", "KeyC", CTRL)])
        self.expect_like_linux([("type", "@|["), ("ctrl", "c")])


class WithoutKeys(KeysTest):
    def test_dictation_and_an_input_method_type_on_a_computer(self):
        self.page.open()
        self.assertEqual(self.active(), "key-input", "the screen has the focus from the start")
        self.page.insert_text("25")
        self.page.press("Enter", "Enter", text="\r")
        for text in ("1", "12", "17"):
            self.page.compose(text)
        self.page.insert_text("17")
        self.expect_like_linux([("type", "25"), ("key", "Enter"), ("type", "17")])


class KeyboardOnly(KeysTest):
    def test_every_button_is_reached_and_the_screen_again(self):
        self.page.open()
        self.page.watch_keys()
        self.page.press("Tab", "Tab")
        self.assertEqual(self.active(), "key-input", "Tab is the program's")
        self.page.press("F6", "F6", CTRL)
        self.assertEqual(self.active(), "keyLabels")
        self.page.press("Enter", "Enter", text="\r")
        reached = [self.active()]
        for _ in range(3):
            self.page.press("Tab", "Tab")
            reached.append(self.active())
        self.assertEqual(reached, ["keyLabels", "ctrlBreak", "escape", "insert"])
        self.page.press(" ", "Space", text=" ")  # Ins
        self.page.press("F6", "F6", CTRL)
        self.assertEqual(self.active(), "key-input")
        self.page.type_keys("55")
        self.page.press("F1", "F1")
        self.page.press("F12", "F12")
        self.expect_like_linux([("key", "Tab"), ("ctrl", "t"), ("key", "Ins"), ("type", "55")])
        seen = dict(self.page.prevented_keys())
        self.assertFalse(seen["F1"] or seen["F12"], f"F1 and F12 stay the browser's: {seen}")
        help_text = driver.find_element("id", "keyboard-help")
        self.assertTrue(help_text.is_displayed())
        self.assertIn("Ctrl+F6", help_text.text.replace(" ", ""))
        self.assertEqual(driver.find_element("id", "key-input").get_attribute("aria-describedby"),
                         "keyboard-help")


class BrowsersKeys(KeysTest):
    # The browser's keys for its address bar, tabs and history, which the
    # program would only refuse with the bell: left to the browser, and the
    # page says so.
    keys = [("l", "KeyL", CTRL), ("d", "KeyD", ALT), ("Tab", "Tab", CTRL),
            ("PageDown", "PageDown", CTRL), ("e", "KeyE", ALT)]

    def test_the_browsers_own_keys_are_left_to_it(self):
        self.page.open()
        self.page.watch_keys()
        self.page.type_keys("12")
        for key, code, modifier in self.keys:
            self.page.press(key, code, modifier)
        self.assertEqual(self.page.prevented_keys()[2:], [[key, False] for key, _, _ in self.keys])
        self.expect_like_linux([("type", "12")])
        self.assertEqual(self.active(), "key-input")
        help_text = driver.find_element("id", "keyboard-help").text.replace(" ", "").replace("\n", "")
        for named in ("Ctrl+L", "Alt+D", "Ctrl+Tab", "Ctrl+PgUp", "Ctrl+PgDn", "Alt+Left", "F1toF12"):
            self.assertIn(named, help_text)


class HeldEnter(KeysTest):
    def test_a_held_enter_neither_restarts_nor_answers(self):
        self.page.open()
        self.page.type_keys("25")
        self.page.press("Enter", "Enter", text="\r")
        self.page.type_keys("0")
        self.page.press("Enter", "Enter", text="\r")
        self.page.type_keys("q")
        self.page.press("Enter", "Enter", text="\r")
        self.assertEqual(self.page.state(), "ended", self.page.dump())
        self.page.press("Enter", "Enter", text="\r", repeat=True)
        self.assertEqual(self.page.state(), "ended", self.page.dump())
        self.page.press("Enter", "Enter", text="\r")
        for _ in range(3):
            self.page.press("Enter", "Enter", text="\r", repeat=True)
        screen = self.page.screen()
        self.assertEqual(screen["rows"], [WIS_PROMPT.ljust(80)] + [" " * 80] * 24, self.page.dump())
        self.assertEqual(screen["cursor"], "1,17")


class Pastes(KeysTest):
    def paste(self, text_expression, length):
        """Pastes the text the expression makes in the page; gives the
        longest task from the paste to the program's wait."""
        driver.execute_script("""
            window.longestTask = 0;
            new PerformanceObserver((list) => {
              for (const e of list.getEntries()) window.longestTask = Math.max(window.longestTask, e.duration);
            }).observe({ type: 'longtask' });
            const data = new DataTransfer();
            data.setData('text/plain', eval(arguments[0]));
            document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));""",
                              text_expression)
        self.page.script.append(("paste", f"{text_expression} ({length} characters)"))
        self.page.wait_until(lambda: driver.execute_script("return window.vorlinePage.idle()"), "the paste")
        # The observer reports after the task.
        driver.execute_async_script("requestAnimationFrame(() => setTimeout(arguments[0], 0))")
        return driver.execute_script("return window.longestTask")

    def test_no_paste_holds_up_the_frames(self):
        # Characters go in by groups of 16: whether the last part group still
        # fits depends on the length. The Linux program gets the same bytes,
        # or for the longest a line with as many in its last group.
        for length in (10_007, 100_003, 1_000_001):
            with self.subTest(length=length):
                self.page.open()
                self.page.type_keys("9")
                longest = self.paste(f"'12345678'.repeat({length // 8}) + '1234567'.slice(0, {length % 8})",
                                     length)
                self.assertLess(longest, 50, f"longest task {longest:.0f} ms")
                same = length if length < 20_000 else 272 + (length - 256) % 16
                text = ("12345678" * (same // 8 + 1))[:same]
                self.expect_like_linux([("type", "9" + text)], bells=False)
                self.assertGreaterEqual(self.page.screen()["bells"], 1)

    def test_a_paste_of_many_lines_is_typed_as_on_linux(self):
        self.page.open()
        lines = "1x\r" * 400 + "25\r0\r"
        longest = self.paste(repr(lines), len(lines))
        self.assertLess(longest, 50, f"longest task {longest:.0f} ms")
        self.expect_like_linux([("type", lines)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
