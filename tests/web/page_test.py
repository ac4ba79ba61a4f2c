"""The page in headless Chromium, compared with the Linux program for the
same keys."""
import random
import re
import unittest

import page_support as support

WIS_PROMPT = "Input your wis: "
ANSWER_PROMPT = "Input q to exit or a to start again: "

server = None
driver = None


def setUpModule():
    global server, driver
    server = support.serve(support.SITE)
    driver = support.start_chromium()
    support.record_live_region(driver)


def tearDownModule():
    support.stop_chromium(driver)
    support.stop_serving(server)


class PageTest(unittest.TestCase):
    def setUp(self):
        driver.set_script_timeout(120)
        self.page = support.Page(driver, f"http://127.0.0.1:{server.server_port}")

    def expect_same_screen(self, script, environment=(), query="", cursor=True):
        """Types script into a fresh page and compares every row, the cursor
        and its shape with the Linux program's screen for the same keys."""
        self.page.open(query)
        self.page.run(script)
        self.expect_screen_like_linux(script, environment, cursor)

    def expect_screen_like_linux(self, script, environment=(), cursor=True):
        support.expect_screen_like_linux(self, self.page, script, environment, cursor)


class Dialogue(PageTest):
    def test_first_prompt_on_a_clear_screen(self):
        self.page.open()
        screen = self.page.screen()
        self.assertEqual(screen["rows"][0], WIS_PROMPT.ljust(80), self.page.dump())
        self.assertEqual(screen["cursor"], "1,17")
        self.assertEqual(screen["shape"], "underline")

    def test_any_static_host_will_do(self):
        plain = support.serve(support.SITE, knows_wasm=False)
        try:
            page = support.Page(driver, f"http://127.0.0.1:{plain.server_port}")
            page.open()
            self.assertEqual(page.screen()["rows"][0], WIS_PROMPT.ljust(80), page.dump())
        finally:
            support.stop_serving(plain)

    def test_results_then_a_wrong_answer(self):
        self.expect_same_screen([("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter"),
                                 ("type", "x"), ("key", "Enter")])

    def test_start_again_then_redo_from_start(self):
        self.expect_same_screen([("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter"),
                                 ("type", "x"), ("key", "Enter"), ("type", "a"), ("key", "Enter"),
                                 ("type", "1x"), ("key", "Enter"), ("type", "99999"), ("key", "Enter")])

    def test_start_up_line_from_the_url(self):
        # Written before the dialogue clears the screen: no update shows it,
        # on the page as on the terminal.
        self.expect_same_screen([("type", "3"), ("key", "Enter")], environment=["NO87=Hi there"],
                                query="?NO87=Hi%20there")

    def test_q_ends_and_the_page_starts_again(self):
        script = [("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter"),
                  ("type", "q"), ("key", "Enter")]
        self.page.open()
        self.page.run(script)
        self.assertEqual(self.page.state(), "ended", self.page.dump())
        self.expect_screen_like_linux(script, cursor=False)
        self.assertTrue(driver.find_element("id", "status").is_displayed())
        # Typing after the end does nothing; Enter starts a fresh program.
        self.page.step(("type", "7"))
        self.assertEqual(self.page.state(), "ended")
        self.page.step(("key", "Enter"))
        screen = self.page.screen()
        self.assertEqual(screen["rows"], [WIS_PROMPT.ljust(80)] + [" " * 80] * 24, self.page.dump())
        self.assertEqual(screen["cursor"], "1,17")


class Editing(PageTest):
    def test_cursor_keys_insert_and_delete(self):
        self.expect_same_screen([
            ("type", "12345"), ("key", "Home"), ("key", "Right"), ("key", "Ins"), ("type", "99"),
            ("key", "Ins"), ("type", "7"), ("key", "Del"), ("key", "End"), ("key", "Backspace"),
            ("key", "Left", 2), ("key", "Ins")])

    def test_words_tab_escape_and_erase_to_end(self):
        self.expect_same_screen([
            ("type", "11 22 33"), ("key", "Ctrl-Left"), ("key", "Ctrl-Left"), ("key", "Ctrl-End"),
            ("key", "Tab"), ("type", "4"), ("key", "Ctrl-Right"), ("key", "Home"),
            ("key", "Ctrl-Right"), ("type", "5")])
        self.expect_same_screen([("type", "123"), ("key", "Esc"), ("type", "6")])

    def test_limit_of_255_characters_rings_the_bell(self):
        # Keys that arrive together are placed or refused as one group, so
        # each refused key goes on its own.
        self.expect_same_screen([("type", "1" * 255), ("type", "2"), ("type", "3"),
                                 ("key", "Left"), ("type", "9")])
        self.assertEqual(self.page.screen()["bells"], 2)

    def test_glyph_outside_ascii(self):
        # e acute is in the PC character set; the euro sign is not.
        self.expect_same_screen([("type", "é"), ("type", "€"), ("type", "ñ")])

    def test_pasted_text_is_typed(self):
        self.page.open()
        driver.execute_script("""
            const data = new DataTransfer();
            data.setData('text/plain', '25\\r\\n');
            document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));""")
        self.page.wait_idle()
        self.page.script.append(("type", "25"))
        self.page.script.append(("key", "Enter"))
        self.expect_screen_like_linux(self.page.script)


class Buttons(PageTest):
    def test_key_labels_button_toggles_the_row(self):
        self.page.open()
        self.page.click("[data-key=keyLabels]")
        self.expect_screen_like_linux([("ctrl", "t")])
        self.page.click("[data-key=keyLabels]")
        self.expect_screen_like_linux([("ctrl", "t"), ("ctrl", "t")])

    def test_esc_and_ins_buttons(self):
        self.page.open()
        self.page.run([("type", "42")])
        self.page.click("[data-key=escape]")
        self.page.click("[data-key=insert]")
        self.expect_screen_like_linux([("type", "42"), ("key", "Esc"), ("key", "Ins")])


    def test_touch_keys_neither_show_nor_act_with_a_fine_pointer(self):
        self.page.open()
        for button in driver.find_elements("css selector", "#keys .touch"):
            self.assertFalse(button.is_displayed(), button.get_attribute("data-key"))
        driver.find_element("id", "screen").click()
        self.assertNotEqual(driver.execute_script("return document.activeElement.id"), "touch-input")


class Break(PageTest):
    def test_ctrl_c_break_pause_end_and_restart(self):
        script = [("type", "12"), ("ctrl", "c")]
        self.page.open()
        self.page.run(script)
        self.assertEqual(self.page.screen()["rows"][1].rstrip(), "Hit any key to return to system",
                         self.page.dump())
        self.assertEqual(self.page.state(), "waiting")
        self.page.step(("type", "z"))
        self.assertEqual(self.page.state(), "ended", self.page.dump())
        self.expect_screen_like_linux(script + [("type", "z")], cursor=False)
        driver.find_element("id", "restart").click()
        self.page.wait_idle()
        self.assertEqual(self.page.screen()["rows"][0], WIS_PROMPT.ljust(80), self.page.dump())

    def test_ctrl_break_button(self):
        self.page.open()
        self.page.run([("type", "5")])
        self.page.click("[data-key=ctrlBreak]")
        # The break is Ctrl-C's report; Linux has no Ctrl-Break key to send.
        self.expect_screen_like_linux([("type", "5"), ("ctrl", "c")], cursor=False)


class TextForReaders(PageTest):
    def test_screen_text_is_never_markup(self):
        self.page.open()
        self.page.run([("type", "<b>&amp;</b>")])
        row = driver.find_element("css selector", "[data-row='1']")
        self.assertEqual(row.find_elements("css selector", "b"), [])
        self.assertEqual(row.get_attribute("textContent").rstrip(), WIS_PROMPT + "<b>&amp;</b>")

    def test_ctrl_c_copies_a_selection_and_breaks_without_one(self):
        self.page.open()
        self.page.run([("type", "42")])
        driver.execute_script("""
            const range = document.createRange();
            range.selectNodeContents(document.querySelector('[data-row="1"]'));
            window.getSelection().removeAllRanges();
            window.getSelection().addRange(range);""")
        self.page.run([("ctrl", "c")])
        self.assertEqual(self.page.screen()["rows"][0].rstrip(), WIS_PROMPT + "42", self.page.dump())
        driver.execute_script("window.getSelection().removeAllRanges()")
        self.page.run([("ctrl", "c")])
        self.assertEqual(self.page.screen()["rows"][0].rstrip(), WIS_PROMPT + "42*Break*",
                         self.page.dump())

    def test_live_region_announces_lines_not_keys(self):
        # Each change is one addition: the lines it finished and the prompt,
        # in screen order; not the entry again, whose keys the reader spoke.
        self.page.open()
        live = driver.find_element("id", "live")
        self.assertEqual(live.get_attribute("aria-live"), "polite")
        self.assertEqual(support.heard(driver), [[["Input your wis:"]]])
        self.page.run([("type", "2")])
        self.assertEqual(support.heard(driver, 1), [])
        self.page.run([("key", "Enter"), ("type", "0"), ("key", "Enter")])
        self.assertEqual(support.heard(driver, 1), [
            [["Input your int:"]],
            [["You will get  18 ac divided to", "Protection =  3", "Barrier =  5",
              "stone = 10", "Also Earthen stength will give you  10 strength",
              "Input q to exit or a to start again:"]]], self.page.dump())
        # After a the screen is cleared and the prompt is new again.
        self.page.run([("type", "a"), ("key", "Enter")])
        self.assertEqual(support.heard(driver)[-1], [["Input your wis:"]])

    def lines_announced_by(self, script):
        """The lines the live region takes in while the script is typed, one
        list for each addition."""
        since = support.heard_count(driver)
        self.page.run(script)
        return [lines for change in support.heard(driver, since) for lines in change]

    def test_live_region_keeps_announcing_once_the_screen_scrolls(self):
        # Each wrong entry takes three rows: the screen is full by the eighth.
        self.page.open()
        for entry in range(1, 13):
            self.assertEqual(self.lines_announced_by([("type", "1x"), ("key", "Enter")]),
                             [["Redo from start", WIS_PROMPT.rstrip()]],
                             f"entry {entry}\n{self.page.dump()}")
        self.assertEqual(self.page.screen()["cursor"], "24,17", self.page.dump())

    def test_moving_along_a_wrapped_entry_announces_nothing(self):
        for wrong_entries in (1, 8):
            with self.subTest(wrong_entries=wrong_entries):
                self.page.open()
                self.page.run([("type", "1x"), ("key", "Enter")] * wrong_entries + [("type", "1" * 100)])
                for key in ("Home", "End", "Home"):
                    self.assertEqual(self.lines_announced_by([("key", key)]), [],
                                     f"{key}\n{self.page.dump()}")


class DerivedValues(PageTest):
    def test_random_pairs_equal_the_linux_program(self):
        rng = random.Random(16)
        pairs = [(rng.randint(-32768, 32767), rng.randint(-32768, 32767)) for _ in range(300)]
        stdin = "".join(f"{w}\r{i}\ra\r" for w, i in pairs) + "0\r0\rq\r"
        linux = support.linux_redirected(stdin.encode()).decode("latin-1")
        result_line = re.compile(r"^(You will get|Protection|Barrier|stone|Also Earthen)")
        want = [line.rstrip() for line in linux.split("\r\n") if result_line.match(line)][:5 * len(pairs)]
        self.page.open()
        got = driver.execute_async_script("""
            const [pairs, done] = arguments;
            const screen = document.getElementById('screen');
            const press = (key, code) => document.dispatchEvent(
                new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
            const type = (text) => { for (const c of text) press(c, ''); press('Enter', 'Enter'); };
            const waited = () => new Promise((resolve) => {
              if (window.vorlinePage.idle()) resolve();
              else screen.addEventListener('vorline-wait', resolve, { once: true });
            });
            const row = (n) => screen.querySelector(`[data-row="${n}"]`).textContent.trimEnd();
            (async () => {
              const results = [];
              for (const [wis, int] of pairs) {
                type(String(wis)); await waited();
                type(String(int)); await waited();
                for (const n of [4, 6, 8, 10, 12]) results.push(row(n));
                type('a'); await waited();
              }
              done(results);
            })();""", pairs)
        self.assertEqual(len(got), len(want))
        for index, (page_row, linux_row) in enumerate(zip(got, want)):
            self.assertEqual(page_row, linux_row, f"pair {pairs[index // 5]}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
