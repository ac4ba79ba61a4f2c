"""The page as people who use assistive technology meet it, in headless
Chromium: what its accessibility tree (the Accessibility domain) and its live
region give a screen reader, the entry field a reader reviews, forced
colours, browser zoom, a reader's own text spacing, the bell without motion,
and axe-core's rules. In Firefox: the live region, the names its
accessibility tree gives, the field and the spacing."""
import base64
import io
import os
import unittest

from PIL import Image

import page_support as support
from engines_test import GeckoDriver, GeckoPage
from look_test import MEASURE, lined_up

WIDTH, HEIGHT = 1280, 1024
WIS = "Input your wis:"
INT = "Input your int:"
ANSWER = "Input q to exit or a to start again:"
KEYS_GROUP = "Keys the browser keeps for itself"
FIELD = "PC keyboard: type here"

# The text-spacing override of WCAG 1.4.12, as readers with dyslexia set it.
SPACING = """
    const style = document.createElement('style');
    style.textContent = '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; ' +
      'word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }';
    document.head.appendChild(style);"""

server = None
driver = None


def setUpModule():
    global server, driver
    server = support.serve(support.SITE)
    driver = support.start_chromium(WIDTH, HEIGHT)
    support.record_live_region(driver)


def tearDownModule():
    support.stop_chromium(driver)
    support.stop_serving(server)


class Tree:
    """Chromium's accessibility tree of the page as it is now."""

    def __init__(self):
        driver.execute_cdp_cmd("Accessibility.enable", {})
        self.nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        self.by_id = {n["nodeId"]: n for n in self.nodes}

    @staticmethod
    def role(node):
        return node.get("role", {}).get("value")

    @staticmethod
    def name(node):
        return node.get("name", {}).get("value")

    @staticmethod
    def prop(node, name):
        for p in node.get("properties", []):
            if p["name"] == name:
                return p["value"].get("value")
        return None

    def find(self, role, name=None):
        return [n for n in self.nodes if not n.get("ignored") and self.role(n) == role
                and (name is None or self.name(n) == name)]

    def children(self, node):
        return [self.by_id[c] for c in node.get("childIds", []) if c in self.by_id]

    def unignored_children(self, node):
        out = []
        for child in self.children(node):
            out.extend(self.unignored_children(child) if child.get("ignored") else [child])
        return out

    def ancestors(self, node):
        while "parentId" in node and node["parentId"] in self.by_id:
            node = self.by_id[node["parentId"]]
            yield node

    def text(self, node):
        """The static text under node, with a line break at each LineBreak."""
        if self.role(node) == "StaticText":
            return self.name(node)
        if self.role(node) == "LineBreak":
            return "\n"
        return "".join(self.text(c) for c in self.children(node))

    def live_region(self):
        live = [n for n in self.nodes if self.prop(n, "live") == "polite"
                and self.prop(self.by_id.get(n.get("parentId"), {}), "live") is None]
        return live[0] if live else None


class AssistiveTest(unittest.TestCase):
    def setUp(self):
        driver.set_script_timeout(30)
        self.page = support.PageProtocol(driver, f"http://127.0.0.1:{server.server_port}")

    def tearDown(self):
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def heard_by(self, script):
        """The live region's additions while the script is typed."""
        since = support.heard_count(driver)
        self.page.run(script)
        return support.heard(driver, since)


class HeardInOrder(AssistiveTest):
    def test_a_dialogue_an_error_and_the_end_are_heard_as_the_screen_shows_them(self):
        self.page.open()
        self.assertEqual(support.heard(driver), [[[WIS]]])
        # The entry's own rows are not read again: the reader spoke its keys.
        steps = [
            ([("type", "1" * 100), ("key", "Enter")], ["Overflow", "Redo from start", WIS]),
            ([("type", "99999"), ("key", "Enter")], ["Overflow", "Redo from start", WIS]),
            ([("type", "25"), ("key", "Enter")], [INT]),
            ([("type", "0"), ("key", "Enter")],
             ["You will get  22 ac divided to", "Protection =  4", "Barrier =  6",
              "stone = 12", "Also Earthen stength will give you  12 strength", ANSWER]),
            ([("type", "x"), ("key", "Enter")], [ANSWER]),
            ([("type", "q"), ("key", "Enter")], ["The program has ended."]),
        ]
        for script, lines in steps:
            # One change, one addition: its lines in the order of the rows.
            self.assertEqual(self.heard_by(script), [[lines]] if lines else [],
                             f"{support.describe(script)}\n{self.page.dump()}")
            rows = [row.rstrip() for row in self.page.screen()["rows"]]
            at = [len(rows) - 1 - rows[::-1].index(line) for line in lines if line in rows]
            self.assertEqual(at, sorted(at), f"not in screen order\n{self.page.dump()}")

    def test_the_tree_gives_each_change_as_one_paragraph_of_its_lines(self):
        self.page.open()
        self.page.run([("type", "1x"), ("key", "Enter")])
        tree = Tree()
        live = tree.live_region()
        self.assertIsNotNone(live, "no polite live region in the tree")
        groups = tree.unignored_children(live)
        self.assertEqual([tree.role(g) for g in groups], ["paragraph", "paragraph"], self.page.dump())
        self.assertEqual([tree.text(g) for g in groups],
                         [WIS, f"Redo from start\n{WIS}"], self.page.dump())

    def test_a_refused_paste_rings_once_for_the_reader(self):
        self.page.open()
        since = support.heard_count(driver)
        driver.execute_script("""
            const data = new DataTransfer();
            data.setData('text/plain', '1'.repeat(300));
            document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));""")
        self.page.wait_idle()
        self.assertGreater(self.page.screen()["bells"], 1)
        told = [line for change in support.heard(driver, since) for lines in change for line in lines]
        self.assertEqual(told.count("Bell"), 1, told)

    def test_nothing_is_read_again_with_the_page(self):
        # Once the reader has its announcements they leave the page: the
        # results are in the tree once, on the screen.
        self.page.open()
        self.page.run([("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter")])
        self.page.wait_until(lambda: driver.execute_script(
            "return document.getElementById('live').childElementCount === 0"), "the announcements to go")
        tree = Tree()
        page_text = tree.text(tree.nodes[0])
        rows = [row.rstrip() for row in self.page.screen()["rows"] if row.strip()]
        self.assertEqual(len(rows), 8, self.page.dump())
        for line in rows:
            self.assertEqual(page_text.count(line), 1, line)


class Field(AssistiveTest):
    """The screen's input holds the entry line, its caret at the entry's cursor."""

    def field(self):
        return driver.execute_script("""
            const input = document.getElementById('key-input');
            return [input.value, input.selectionStart, input.selectionEnd, document.activeElement === input];""")

    def test_the_field_follows_the_entry_line(self):
        cases = [
            ([("type", "12345")], "12345", 5),
            ([("key", "Backspace")], "1234", 4),
            ([("key", "Home")], "1234", 0),
            ([("key", "Del"), ("key", "End"), ("key", "Left", 2)], "234", 1),
            ([("key", "Ins"), ("type", "9")], "2934", 2),
            ([("key", "Esc")], "", 0),
            ([("type", "7"), ("key", "Enter")], "", 0),
        ]
        self.page.open()
        self.assertEqual(self.field(), ["", 0, 0, True])
        done = []
        for script, value, caret in cases:
            self.page.run(script)
            done += script
            self.assertEqual(self.field(), [value, caret, caret, True],
                             f"after {support.describe(done)}\n{self.page.dump()}")
        # The tree gives the reader the same value.
        self.page.run([("type", "42"), ("key", "Left")])
        box = Tree().find("textbox", FIELD)
        self.assertEqual(len(box), 1)
        self.assertEqual(box[0].get("value", {}).get("value"), "42")

    def test_the_prompt_labels_the_field_for_braille_while_speech_keeps_its_name(self):
        # Taken at each prompt, kept while the entry is typed.
        cases = [
            ([("type", "25")], WIS),
            ([("key", "Enter")], INT),
            ([("type", "0"), ("key", "Enter")], ANSWER),
            ([("type", "x"), ("key", "Enter")], ANSWER),
            ([("type", "a"), ("key", "Enter")], WIS),
        ]
        self.page.open()
        done = []
        for script, label in [([], WIS)] + cases:
            if script:
                self.page.run(script)
            done += script
            shown = driver.execute_script(
                "return document.getElementById('key-input').getAttribute('aria-braillelabel')")
            self.assertEqual(shown, label, f"after {support.describe(done)}\n{self.page.dump()}")
            self.assertEqual(len(Tree().find("textbox", FIELD)), 1,
                             f"the field's name after {support.describe(done)}")

    def test_the_field_takes_the_focus_at_the_first_prompt_or_the_load_if_sooner(self):
        # A reader reads the field as it takes the focus, and reads the page
        # from its top when nothing has the focus as it ends loading: the
        # focus comes with the prompt as the label, or at the load.
        recorder = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            const instantiate = WebAssembly.instantiate;
            WebAssembly.instantiate = (...args) => new Promise((resolve) => {
              setTimeout(resolve, location.hash === '#late-program' ? 1500 : 500);
            }).then(() => instantiate(...args));
            document.addEventListener('focusin', (event) => {
              if (event.target.id !== 'key-input' || window.vorlineFirstFocus) return;
              window.vorlineFirstFocus = {
                label: event.target.getAttribute('aria-braillelabel'),
                loaded: document.readyState === 'complete',
              };
            }, true);
            // An image on a slow link keeps the page loading.
            document.addEventListener('DOMContentLoaded', () => {
              if (location.hash !== '#late-load') return;
              const image = new Image();
              image.src = '/held-back.png';
              document.body.appendChild(image);
            });"""})
        server.held["/held-back.png"] = 2.0
        cases = [("late-load", {"label": WIS, "loaded": False}),
                 ("late-program", {"label": None, "loaded": True})]
        try:
            for name, first_focus in cases:
                driver.get("about:blank")
                self.page.open("#" + name)
                self.page.wait_until(
                    lambda: driver.execute_script("return window.vorlineFirstFocus") is not None,
                    "the field's focus")
                self.assertEqual(driver.execute_script("return window.vorlineFirstFocus"), first_focus,
                                 name)
                self.page.wait_until(lambda: self.page.state() == "waiting", "the first prompt")
        finally:
            driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                   {"identifier": recorder["identifier"]})
            del server.held["/held-back.png"]
            driver.get("about:blank")

    # A reader's browse mode: the caret on the screen's text, the focus off
    # the field.
    BROWSE = """
        document.getElementById('key-input').blur();
        getSelection().collapse(document.querySelector('[data-row="1"]').firstChild.firstChild, 3);"""

    def test_a_key_with_the_focus_on_the_screen_brings_it_back_to_the_field(self):
        # Escape and Tab only come back; any other key comes back and acts.
        cases = [
            (("Escape", "Escape"), "123", 3),
            (("Tab", "Tab"), "123", 3),
            (("ArrowLeft", "ArrowLeft"), "123", 2),
            (("Backspace", "Backspace"), "13", 1),
        ]
        self.page.open()
        self.page.run([("type", "123")])
        for (key, code), value, caret in cases:
            driver.execute_script(self.BROWSE)
            self.assertFalse(self.field()[3])
            self.page.press(key, code)
            self.assertEqual(self.field(), [value, caret, caret, True], f"after {key}\n{self.page.dump()}")

    def test_an_entry_erased_at_once_is_told(self):
        self.page.open()
        for script, told in (([("type", "12"), ("key", "Esc")], ["Entry erased"]),
                             ([("type", "3"), ("key", "Backspace"), ("type", "45"), ("key", "Backspace")], []),
                             ([("key", "Esc")], []),
                             ([("type", "6"), ("key", "Esc")], []),
                             ([("type", "x"), ("key", "Enter")], ["Redo from start", WIS])):
            got = [line for change in self.heard_by(script) for lines in change for line in lines]
            self.assertEqual(got, told, f"{support.describe(script)}\n{self.page.dump()}")

    def test_an_empty_entry_is_told_as_blank(self):
        self.page.open()
        self.assertEqual(self.heard_by([("key", "Enter")]), [[["Blank", INT]]], self.page.dump())
        # Typed and taken back is as empty.
        told = self.heard_by([("type", "1"), ("key", "Backspace"), ("key", "Enter")])
        self.assertEqual(len(told), 1, told)
        self.assertEqual([told[0][0][0], told[0][0][-1]], ["Blank", ANSWER], self.page.dump())

    def test_a_composition_types_once_beside_the_line(self):
        self.page.open()
        self.page.run([("type", "12"), ("key", "Left")])
        self.page.compose("é")
        self.page.compose("éé")
        self.page.insert_text("éé")
        # Typed over the 2: the entry is not in insert mode.
        self.assertEqual(self.page.screen()["rows"][0].rstrip(), WIS + " 1éé", self.page.dump())
        self.assertEqual(self.field()[:3], ["1éé", 3, 3])
        self.page.run([("key", "Home"), ("key", "Ins")])
        self.page.compose("ü")
        self.page.insert_text("ü")
        self.assertEqual(self.page.screen()["rows"][0].rstrip(), WIS + " ü1éé", self.page.dump())
        self.assertEqual(self.field()[:3], ["ü1éé", 1, 1])


class Names(AssistiveTest):
    def test_a_heading_a_named_group_of_keys_and_the_named_field(self):
        self.page.open()
        tree = Tree()
        headings = tree.find("heading")
        self.assertEqual([tree.prop(h, "level") for h in headings], [1])
        groups = tree.find("group", KEYS_GROUP)
        self.assertEqual(len(groups), 1)
        buttons = [tree.name(b) for b in tree.unignored_children(groups[0]) if tree.role(b) == "button"]
        self.assertIn("Esc", buttons)
        self.assertEqual(len(tree.find("textbox", FIELD)), 1)

    def test_ctrl_f6_lands_in_the_named_group(self):
        self.page.open()
        self.page.press("F6", "F6", "ctrl")
        tree = Tree()
        focused = [n for n in tree.nodes if tree.prop(n, "focused") and tree.role(n) != "RootWebArea"]
        self.assertEqual([tree.role(n) for n in focused], ["button"])
        self.assertIn(KEYS_GROUP, [tree.name(a) for a in tree.ancestors(focused[0]) if tree.role(a) == "group"])


class ForcedColours(AssistiveTest):
    def cursor_contrast(self):
        """How far the cursor's pixels stand out from the screen's background
        (the largest channel difference), from a picture of its cell."""
        box = driver.execute_script("""
            const c = document.getElementById('cursor').getBoundingClientRect();
            return [c.left, c.top, c.width, c.height];""")
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "clip": {
            "x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}})
        image = Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")
        background = driver.execute_script("""
            const c = getComputedStyle(document.getElementById('screen')).backgroundColor;
            return c.match(/\\d+/g).slice(0, 3).map(Number);""")
        return max(max(abs(p[i] - background[i]) for i in range(3)) for p in image.getdata())

    def test_the_cursor_stays_visible_in_both_shapes(self):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "forced-colors", "value": "active"}, {"name": "prefers-reduced-motion", "value": "reduce"}]})
        self.page.open()
        self.assertTrue(driver.execute_script("return matchMedia('(forced-colors: active)').matches"))
        for keys, shape in (([], "underline"), ([("key", "Ins")], "block")):
            self.page.run(keys)
            self.assertEqual(self.page.screen()["shape"], shape)
            self.assertGreater(self.cursor_contrast(), 100, shape)


class Zoom(AssistiveTest):
    def zoom(self, factor):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": round(WIDTH / factor), "height": round(HEIGHT / factor),
            "deviceScaleFactor": factor, "mobile": False})
        self.page.open()
        return driver.execute_script(MEASURE, 1), driver.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")

    def test_text_doubles_at_200_and_fits_the_width_at_400(self):
        at_100, _ = self.zoom(1)
        at_200, _ = self.zoom(2)
        self.assertGreaterEqual(at_200["glyph"], 1.95 * at_100["glyph"], (at_100, at_200))
        # Typing to the right edge scrolls the page to the cursor, never the
        # screen's own cells.
        self.page.run([("type", "1" * 63)])
        sight = driver.execute_script("""
            const c = document.getElementById('cursor').getBoundingClientRect();
            return [document.getElementById('screen').scrollLeft, c.left >= 0 && c.right <= innerWidth];""")
        self.assertEqual(sight, [0, True], self.page.dump())
        at_400, (scroll_width, client_width) = self.zoom(4)
        self.assertGreater(at_400["glyph"], at_100["glyph"], at_400)
        self.assertLessEqual(scroll_width, client_width, at_400)
        self.assertTrue(lined_up(at_400), at_400)


class TextSpacing(AssistiveTest):
    EDGES = """
        const screen = document.getElementById('screen').getBoundingClientRect();
        const cell = screen.width / 80;
        const out = [];
        for (const n of arguments[0]) {
          const row = document.querySelector('[data-row="' + n + '"]');
          const last = row.lastElementChild.firstChild;
          const range = document.createRange();
          range.setStart(last, 0);
          range.setEnd(last, 1);
          const r = range.getBoundingClientRect();
          const rowBox = row.getBoundingClientRect();
          out.push({ row: n, lastLeft: r.left - screen.left, cell, screenWidth: screen.width,
                     middle: (r.top + r.bottom) / 2 - (rowBox.top + rowBox.bottom) / 2 + 0,
                     bottom: r.bottom, screenBottom: screen.bottom, rowHeight: rowBox.height });
        }
        return out;"""

    def test_spacing_set_by_the_reader_keeps_every_cell_on_the_screen(self):
        self.page.open()
        # Wrong entries until the screen scrolls, a full line on the last
        # row but one, the key labels on the last.
        self.page.run([("type", "1x"), ("key", "Enter")] * 8 + [("type", "9" * 63)])
        self.page.click("[data-key=keyLabels]")
        self.assertEqual(self.page.screen()["cursor"], "24,80", self.page.dump())
        self.assertNotEqual(self.page.screen()["rows"][24].strip(), "", self.page.dump())
        driver.execute_script(SPACING)
        for row in (2, 24, 25):
            self.page.wait_until(lambda: lined_up(driver.execute_script(MEASURE, row)),
                                 f"row {row} to line up: {driver.execute_script(MEASURE, row)}")
        self.assertIn("0.12em", driver.execute_script(
            "return document.head.lastElementChild.textContent"))
        self.assertNotEqual(driver.execute_script(
            "return getComputedStyle(document.querySelector('[data-row=\"24\"] span')).letterSpacing"), "normal")
        for edge in driver.execute_script(self.EDGES, [24, 25]):
            self.assertLess(edge["lastLeft"], edge["screenWidth"] - 0.9 * edge["cell"], edge)
            self.assertLess(abs(edge["middle"]), 0.1 * edge["rowHeight"], edge)
            self.assertLessEqual(edge["bottom"], edge["screenBottom"] + 0.5, edge)


class BellWithoutMotion(AssistiveTest):
    MARK = """
        const s = getComputedStyle(document.getElementById('screen'));
        return [document.getElementById('screen').classList.contains('flash'), s.animationName,
                s.outlineStyle, s.outlineColor];"""
    YELLOW = "rgb(255, 255, 85)"

    def test_each_bell_is_a_steady_mark_for_a_moment_and_a_word_for_the_reader(self):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-reduced-motion", "value": "reduce"}]})
        self.page.open()
        for bell in (1, 2):
            since = support.heard_count(driver)
            self.page.run([("key", "Up")])
            self.assertEqual(self.page.screen()["bells"], bell)
            self.page.wait_until(lambda: driver.execute_script(self.MARK)[0], "the mark")
            self.assertEqual(driver.execute_script(self.MARK)[1:], ["none", "solid", self.YELLOW])
            self.page.wait_until(lambda: not driver.execute_script(self.MARK)[0], "the mark to go")
            self.assertNotEqual(driver.execute_script(self.MARK)[3], self.YELLOW)
            told = [line for change in support.heard(driver, since) for lines in change for line in lines]
            # Told once; a bell again so soon is only seen and heard.
            self.assertEqual(told, ["Bell"] if bell == 1 else [], told)


class Axe(AssistiveTest):
    def test_no_violation_and_nothing_incomplete(self):
        source_path = os.path.join(os.environ["VORLINE_NODE_MODULES"], "axe-core", "axe.min.js")
        with open(source_path, encoding="utf-8") as source:
            axe = source.read()
        for keys in ([], [("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter")]):
            self.page.open()
            self.page.run(keys)
            driver.execute_script(axe)
            result = driver.execute_async_script("""
                const done = arguments[0];
                axe.run(document).then((r) => done({
                  violations: r.violations.map((v) => [v.id, v.nodes.map((n) => n.target.join(' '))]),
                  incomplete: r.incomplete.map((v) => [v.id, v.nodes.map((n) => n.target.join(' '))]) }));""")
            self.assertEqual(result["violations"], [], support.describe(keys))
            self.assertEqual(result["incomplete"], [], support.describe(keys))


class Gecko(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = GeckoDriver(WIDTH, HEIGHT)
        cls.driver.call(op="preload", source=support.LIVE_RECORDER)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.page = GeckoPage(self.driver, f"http://127.0.0.1:{server.server_port}")

    def heard(self, since=0):
        return self.driver.execute_script("return window.vorlineHeard.slice(arguments[0])", since)

    def test_each_change_is_one_addition_in_screen_order(self):
        self.page.open()
        self.page.run([("type", "99999"), ("key", "Enter"), ("type", "x"), ("key", "Enter")])
        self.assertEqual(self.heard(), [
            [[WIS]], [["Overflow", "Redo from start", WIS]], [["Redo from start", WIS]]], self.page.dump())

    def test_the_tree_names_the_heading_the_keys_and_the_field(self):
        self.page.open()
        aria = lambda role, name=None: self.driver.call(op="aria", role=role, name=name) if name \
            else self.driver.call(op="aria", role=role)
        self.assertEqual(aria("heading"), ["h1"])
        self.assertEqual(aria("group", KEYS_GROUP), ["keys"])
        self.assertEqual(aria("textbox", FIELD), ["key-input"])

    def test_the_field_follows_the_entry_line(self):
        self.page.open()
        field = "const i = document.getElementById('key-input'); return [i.value, i.selectionStart];"
        for script, want in (([("type", "123")], ["123", 3]), ([("key", "Home")], ["123", 0]),
                             ([("key", "Del")], ["23", 0]), ([("key", "Esc")], ["", 0])):
            self.page.run(script)
            self.assertEqual(self.driver.execute_script(field), want, self.page.dump())

    def test_spacing_set_by_the_reader_keeps_every_cell_in_place(self):
        self.page.open()
        self.page.run([("type", "1x" * 32)])
        self.driver.execute_script(SPACING)
        self.page.wait_until(lambda: lined_up(self.driver.execute_script(MEASURE, 1)),
                             f"row 1 to line up: {self.driver.execute_script(MEASURE, 1)}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
