"""The page in headless Chromium on a local server, and the Linux program in a
pseudo-terminal, driven by the same key scripts.

A key script is a list of steps: ("type", text), ("key", name[, times]) with
a key name of tests/support/pty_terminal (Enter, Left, Ctrl-End, ...), or
("ctrl", letter).
"""
import functools
import gzip
import http.server
import io
import os
import shutil
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

SITE = os.environ["VORLINE_SITE"]
LINUX_PROGRAM = os.environ["VORLINE_LINUX"]
SCREEN_ROWS = os.environ["VORLINE_SCREEN_ROWS"]

TIMEOUT = 10.0


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".woff2": "font/woff2"}

    def send_head(self):
        self.server.requested.append(self.path)
        # A slow link for the paths a test holds back (servers made by serve).
        time.sleep(getattr(self.server, "held", {}).get(self.path, 0))
        return super().send_head()

    def log_message(self, *args):
        pass


class _CompressingHandler(_Handler):
    """A static host that compresses what it sends, as most do."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        self.server.requested.append(self.path)
        with open(path, "rb") as source:
            body = gzip.compress(source.read(), 6)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


class _PlainHandler(_Handler):
    """A static host that knows no WebAssembly type."""
    extensions_map = {**_Handler.extensions_map, ".wasm": "application/octet-stream"}


def serve(directory, knows_wasm=True, compress=False):
    """Serves directory on a free local port (compressing what it sends,
    with compress); returns the server, whose requested lists the paths
    asked for and whose held maps a path to the seconds its answer waits."""
    handler = _CompressingHandler if compress else _Handler if knows_wasm else _PlainHandler
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(handler, directory=directory))
    server.requested = []
    server.held = {}
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop_serving(server):
    server.shutdown()
    server.server_close()


def start_chromium(width=1024, height=768, mobile=False, extra_arguments=()):
    """Headless Chromium on a profile of its own; extra_arguments go on its
    command line."""
    profile = tempfile.mkdtemp(prefix="vorline-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    arguments = [*extra_arguments, "--headless=new", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--autoplay-policy=no-user-gesture-required",
                 f"--user-data-dir={profile}", f"--window-size={width},{height}"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    for argument in arguments:
        options.add_argument(argument)
    if mobile:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": width, "height": height, "pixelRatio": 3.0, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                         "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.vorline_profile = profile
    return driver


def stop_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.vorline_profile, ignore_errors=True)


_SELENIUM_KEYS = {
    "Enter": Keys.RETURN, "Backspace": Keys.BACKSPACE, "Tab": Keys.TAB, "Esc": Keys.ESCAPE,
    "Left": Keys.LEFT, "Right": Keys.RIGHT, "Up": Keys.UP, "Down": Keys.DOWN,
    "Home": Keys.HOME, "End": Keys.END, "Ins": Keys.INSERT, "Del": Keys.DELETE,
}


def describe(script):
    words = []
    for step in script:
        if step[0] == "type":
            words.append(repr(step[1]))
        elif step[0] == "ctrl":
            words.append(f"Ctrl-{step[1].upper()}")
        elif step[0] == "key":
            words.append(step[1] + (f"x{step[2]}" if len(step) > 2 else ""))
        else:
            words.append(":".join(str(part) for part in step))
    return " ".join(words)


class Page:
    """The page in a browser tab."""

    def __init__(self, driver, base_url):
        self.driver = driver
        self.base_url = base_url
        self.script = []

    def open(self, query=""):
        self.script = []
        self.driver.get(self.base_url + "/" + query)
        self.wait_idle()
        self.wait_loaded()

    def wait_loaded(self):
        """Until the page has loaded and drawn two frames more: what it tells
        a reader as it opens is told by then."""
        self.wait_until(lambda: self.driver.execute_script("return document.readyState") == "complete",
                        "the page to load")
        self.driver.execute_script("""
            window.vorlineFramed = false;
            requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => { window.vorlineFramed = true; })));""")
        self.wait_until(lambda: self.driver.execute_script("return window.vorlineFramed"), "two frames")

    def wait_until(self, condition, what):
        deadline = time.monotonic() + TIMEOUT
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}\n{self.dump()}")
            time.sleep(0.005)

    def wait_idle(self):
        """Until the program waits for a key with none left, or has ended."""
        self.wait_until(lambda: self.driver.execute_script(
            "return !!window.vorlinePage && window.vorlinePage.idle()"), "the program to wait")

    def state(self):
        return self.driver.execute_script("return document.getElementById('screen').dataset.state")

    def step(self, step):
        chain = ActionChains(self.driver)
        if step[0] == "type":
            chain.send_keys(step[1])
        elif step[0] == "ctrl":
            chain.key_down(Keys.CONTROL).send_keys(step[1]).key_up(Keys.CONTROL)
        else:
            name = step[1]
            times = step[2] if len(step) > 2 else 1
            ctrl = name.startswith("Ctrl-")
            key = _SELENIUM_KEYS[name[5:] if ctrl else name]
            for _ in range(times):
                if ctrl:
                    chain.key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL)
                else:
                    chain.send_keys(key)
        chain.perform()
        self.script.append(step)
        self.wait_idle()

    def run(self, script):
        for step in script:
            self.step(step)

    def click(self, selector):
        self.driver.find_element("css selector", selector).click()
        self.script.append(("click", selector))
        self.wait_idle()

    def screen(self):
        """Rows (untrimmed), cursor "ROW,COLUMN", shape, bells, state."""
        return self.driver.execute_script("""
            const screen = document.getElementById('screen');
            return {
              rows: [...screen.querySelectorAll('[data-row]')].map((e) => e.textContent),
              rowNumbers: [...screen.querySelectorAll('[data-row]')].map((e) => e.dataset.row),
              cursor: screen.dataset.cursor, shape: screen.dataset.cursorShape,
              bells: Number(screen.dataset.bells || 0), state: screen.dataset.state };""")

    def dump(self):
        try:
            s = self.screen()
        except Exception as error:  # the page itself may be what failed
            return f"(no screen: {error})"
        rows = "\n".join(f"{i + 1:2}|{row}|" for i, row in enumerate(s["rows"]))
        return (f"page screen:\n{rows}\ncursor {s['cursor']} shape {s['shape']} bells {s['bells']} "
                f"state {s['state']}\nkeys sent: {describe(self.script)}")


# What a screen reader gets from the live region: installed before the page's
# own scripts, it keeps every addition, grouped by the change that made it
# (one observer call); each added node as its lines (its text nodes).
LIVE_RECORDER = """
    window.vorlineHeard = [];
    new MutationObserver((records) => {
      const change = [];
      for (const record of records) {
        if (record.target.id !== 'live') continue;
        for (const node of record.addedNodes) {
          change.push(node.nodeType === 3 ? [node.data]
            : [...node.childNodes].filter((c) => c.nodeType === 3).map((c) => c.data));
        }
      }
      if (change.length > 0) window.vorlineHeard.push(change);
    }).observe(document, { childList: true, subtree: true });"""


def record_live_region(driver):
    """Has every page the driver opens from now on record its live region."""
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LIVE_RECORDER})


def heard(driver, since=0):
    """The live region's additions since the change numbered since: a list of
    changes, each a list of added nodes, each a list of lines."""
    return driver.execute_script("return window.vorlineHeard.slice(arguments[0])", since)


def heard_count(driver):
    return driver.execute_script("return window.vorlineHeard.length")


def linux_screen(script, environment=()):
    """The Linux program's screen after the key script, in a pseudo-terminal."""
    lines = []
    for step in script:
        if step[0] == "type":
            lines.append("type " + step[1])
        elif step[0] == "ctrl":
            lines.append("ctrl " + step[1])
        else:
            lines.append(f"key {step[1]} {step[2] if len(step) > 2 else 1}")
    result = subprocess.run([SCREEN_ROWS, *environment], input="\n".join(lines) + "\n",
                            capture_output=True, text=True, timeout=60, check=False)
    if result.returncode != 0:
        raise AssertionError(f"the Linux screen failed: {result.stderr}")
    out = result.stdout.split("\n")
    rows = out[:25]
    info = dict(line.split(" ", 1) for line in out[25:] if line)
    return {"rows": rows, "cursor": info["cursor"], "shape": info["shape"],
            "bells": int(info["bells"])}


def linux_redirected(stdin_bytes):
    """The Linux program's output with standard input and output redirected."""
    return subprocess.run([LINUX_PROGRAM], input=stdin_bytes, capture_output=True,
                          timeout=60, check=False).stdout


def expect_screen_like_linux(test, page, script, environment=(), cursor=True, bells=True):
    """Compares the page's rows, their numbers, the cursor and its shape and
    the bells with the Linux program's screen after the same keys."""
    shown = page.screen()
    linux = linux_screen(script, environment)
    dump = page.dump()
    test.assertEqual(shown["rowNumbers"], [str(n) for n in range(1, 26)], dump)
    for number, (got, want) in enumerate(zip(shown["rows"], linux["rows"]), 1):
        test.assertEqual(got, want, f"row {number}\n{dump}")
    if cursor:
        test.assertEqual(shown["cursor"], linux["cursor"], dump)
        test.assertEqual(shown["shape"], linux["shape"], dump)
    if bells:
        test.assertEqual(shown["bells"], linux["bells"], f"bells\n{dump}")


# Key events through the browser's own protocol, as a layout and a system
# send them: modifiers as CDP numbers them, and the virtual key Chromium
# needs for its default actions (Tab moving the focus, Enter on a button).
CDP_MODIFIERS = {"alt": 1, "ctrl": 2, "meta": 4, "shift": 8}
_VIRTUAL_KEYS = {"Enter": 13, "Tab": 9, "Escape": 27, "Backspace": 8, "Insert": 45, "ArrowUp": 38,
                 "ArrowLeft": 37, "F1": 112, "F6": 117, "F12": 123, " ": 32}


def us_code(character):
    """The code of the US key that types character, for plain typing."""
    if character.isdigit():
        return "Digit" + character
    if character.isascii() and character.isalpha():
        return "Key" + character.upper()
    return {" ": "Space", ".": "Period", "-": "Minus"}.get(character, "")


def dispatch_key(driver, key, code, modifiers=(), text=None, repeat=False):
    """One key press and release; text, when given, is what the key types."""
    bits = sum(CDP_MODIFIERS[m] for m in modifiers)
    virtual = _VIRTUAL_KEYS.get(key, ord(code[-1]) if code[-1:].isalnum() else 0)
    common = {"key": key, "code": code, "modifiers": bits, "windowsVirtualKeyCode": virtual}
    down = {"type": "keyDown" if text else "rawKeyDown", "autoRepeat": repeat, **common}
    if text:
        down["text"] = down["unmodifiedText"] = text
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", down)
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", **common})


def describe_key(key, code, modifiers=(), text=None, repeat=False):
    return "+".join([*modifiers, f"{key}/{code}"]) + (" (held)" if repeat else "")


class PageProtocol(Page):
    """The page driven through the protocol's key events as well."""

    def press(self, key, code, modifiers=(), text=None, repeat=False):
        if isinstance(modifiers, str):
            modifiers = (modifiers,)
        dispatch_key(self.driver, key, code, modifiers, text, repeat)
        self.script.append(("cdp", describe_key(key, code, modifiers, text, repeat)))
        self.wait_idle()

    def type_keys(self, text):
        """Plain typing through the protocol, a key each character."""
        for character in text:
            dispatch_key(self.driver, character, us_code(character), text=character)
        self.script.append(("type", text))
        self.wait_idle()

    def insert_text(self, text):
        """Text without key events: dictation, an on-screen keyboard."""
        self.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        self.script.append(("insertText", text))
        self.wait_idle()

    def compose(self, text):
        self.driver.execute_cdp_cmd("Input.imeSetComposition",
                                    {"text": text, "selectionStart": len(text), "selectionEnd": len(text)})
        self.script.append(("composition", text))
        self.wait_idle()

    def prevented_keys(self):
        """Whether each keydown since watch_keys() was prevented."""
        return self.driver.execute_script("return window.keysSeen")

    def watch_keys(self):
        # A window listener runs after the page's document listener.
        self.driver.execute_script("""
            window.keysSeen = [];
            if (!window.watching) {
              window.watching = true;
              window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));
            }""")
