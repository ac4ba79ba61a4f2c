"""The page as an installed app and with the network absent: the manifest,
the service worker's cache, a new version replacing it, and the page without
a worker where registration fails."""
import base64
import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import page_support as support
from page_test import WIS_PROMPT

WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")
WORKER = "service-worker.js"
NOTICE = "A new version is ready: start again to use it"
DIALOGUE = [("type", "25"), ("key", "Enter"), ("type", "0"), ("key", "Enter")]
ENDING = [("type", "q"), ("key", "Enter")]
# Chromium takes every loopback address for a secure origin, but not a name
# that happens to resolve to one.
INSECURE_HOST = "vorline.test"
PC_COLOURS = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500",
              "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff",
              "#ffff55", "#ffffff"}

driver = None


def setUpModule():
    global driver
    driver = support.start_chromium(extra_arguments=[
        f"--host-resolver-rules=MAP {INSECURE_HOST} 127.0.0.1"])


def tearDownModule():
    support.stop_chromium(driver)


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is no PNG")
    return struct.unpack(">II", header[16:24])


class OfflineTest(unittest.TestCase):
    def setUp(self):
        driver.set_script_timeout(30)
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            support.stop_serving(server)

    def serve(self, directory):
        server = support.serve(directory)
        self.servers.append(server)
        return server

    def stop(self, server):
        self.servers.remove(server)
        support.stop_serving(server)

    def site_copy(self):
        """A copy of the site to change, gone after the test."""
        folder = tempfile.mkdtemp(prefix="vorline-site-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        site = os.path.join(folder, "site")
        shutil.copytree(support.SITE, site)
        return site

    def page(self, server, host="127.0.0.1"):
        return support.Page(driver, f"http://{host}:{server.server_port}")

    def js(self, script):
        return driver.execute_script(script)

    def caches(self):
        return driver.execute_async_script("caches.keys().then(arguments[0])")

    def notice_shown(self):
        return self.js("return !document.getElementById('update').hidden")

    def wait_for_worker(self, page):
        page.wait_until(lambda: self.js("return !!navigator.serviceWorker.controller"),
                        "the worker to take the page")

    def expect_prompt(self, page):
        self.assertEqual(page.screen()["rows"][0], WIS_PROMPT.ljust(80), page.dump())

    def expect_dialogue(self, page):
        """Runs the dialogue to its result, the screen as the Linux program's."""
        page.run(DIALOGUE)
        support.expect_screen_like_linux(self, page, DIALOGUE)


class Installable(OfflineTest):
    def test_chromium_finds_nothing_missing_to_install(self):
        page = self.page(self.serve(support.SITE))
        page.open()
        self.wait_for_worker(page)
        self.assertEqual(driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})
        manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])

    def test_manifest_fields_and_icons(self):
        with open(os.path.join(support.SITE, "manifest.webmanifest"), encoding="utf-8") as file:
            manifest = json.load(file)
        for field in ("name", "short_name", "description"):
            self.assertTrue(manifest.get(field), field)
        self.assertEqual((manifest["start_url"], manifest["scope"], manifest["display"]),
                         ("./", "./", "standalone"))
        self.assertIn(manifest["theme_color"], PC_COLOURS)
        self.assertIn(manifest["background_color"], PC_COLOURS)
        icons = {}
        for icon in manifest["icons"]:
            width, height = png_size(os.path.join(support.SITE, icon["src"]))
            self.assertEqual(icon["sizes"], f"{width}x{height}", icon["src"])
            self.assertEqual(icon["type"], "image/png")
            icons.setdefault(icon.get("purpose", "any"), set()).add(width)
        self.assertEqual(icons, {"any": {192, 512}, "maskable": {512}})
        # The page names the same icon and colour; the tab's icon is inside
        # the page, the same bytes.
        page = self.page(self.serve(support.SITE))
        page.open()
        links = self.js("""return ['icon', 'apple-touch-icon', 'manifest'].map(
            (rel) => document.querySelector(`link[rel="${rel}"]`).getAttribute('href'))""")
        with open(os.path.join(support.SITE, "icon-192.png"), "rb") as file:
            tab_icon = "data:image/png;base64," + base64.b64encode(file.read()).decode("ascii")
        self.assertEqual(links, [tab_icon, "icon-192.png", "manifest.webmanifest"])
        self.assertEqual(self.js("return document.querySelector('meta[name=theme-color]').content"),
                         manifest["theme_color"])


class Offline(OfflineTest):
    def test_with_the_server_stopped_the_page_runs_from_the_cache(self):
        server = self.serve(support.SITE)
        page = self.page(server)
        page.open()
        self.wait_for_worker(page)
        # The first install replaces nothing.
        self.assertFalse(self.notice_shown())
        self.stop(server)
        # The page by its addresses, with and without a start-up line.
        for address in ("", "?NO87=Hi%20there", "index.html?NO87=1"):
            with self.subTest(address=address):
                page.open(address)
                self.expect_prompt(page)
        self.expect_dialogue(page)

    def test_a_new_version_is_told_then_taken_at_the_restart(self):
        site = self.site_copy()
        server = self.serve(site)
        page = self.page(server)
        page.open()
        self.wait_for_worker(page)
        [old_cache] = self.caches()
        # The next build: page.js changed, the worker stamped again.
        with open(os.path.join(site, "page.js"), "a", encoding="utf-8") as file:
            file.write("\nwindow.vorlineNewVersion = true;\n")
        files = [os.path.join(site, name) for name in os.listdir(site) if name != WORKER]
        subprocess.run(["/usr/bin/python3", os.path.join(WEB, "stamp_worker.py"),
                        os.path.join(WEB, WORKER), os.path.join(site, WORKER), *files], check=True)
        page.open("?NO87=1")
        self.js("window.vorlineSamePage = true")
        page.wait_until(self.notice_shown, "the notice of a new version")
        self.assertEqual(self.js("return document.getElementById('update').textContent"), NOTICE)
        # The running program is left alone: the same page, the old files.
        self.expect_dialogue(page)
        self.assertEqual(self.js("return [window.vorlineSamePage, window.vorlineNewVersion]"),
                         [True, None])
        page.run(ENDING)
        page.click("#restart")
        page.wait_until(lambda: self.js("return window.vorlineNewVersion === true"),
                        "the new version after the restart")
        page.script = []
        page.wait_idle()
        self.expect_prompt(page)
        self.assertTrue(driver.current_url.endswith("/?NO87=1"), driver.current_url)
        self.assertFalse(self.notice_shown())
        page.wait_until(lambda: len(self.caches()) == 1, "the old cache to go")
        self.assertNotEqual(self.caches(), [old_cache])
        self.expect_dialogue(page)


class FailedRegistration(OfflineTest):
    def test_the_page_works_without_a_worker(self):
        missing = self.site_copy()
        os.remove(os.path.join(missing, WORKER))
        for case, site, host in (("an origin that is not secure", support.SITE, INSECURE_HOST),
                                 ("no worker script", missing, "127.0.0.1")):
            with self.subTest(case):
                server = self.serve(site)
                page = self.page(server, host)
                page.open()
                self.expect_prompt(page)
                if host == INSECURE_HOST:
                    self.assertEqual(self.js("return [isSecureContext, 'serviceWorker' in navigator]"),
                                     [False, False])
                else:
                    page.wait_until(lambda: "/" + WORKER in server.requested,
                                    "the worker script to be asked for")
                self.expect_dialogue(page)
                page.run(ENDING)
                page.click("#restart")
                self.expect_prompt(page)
                self.assertFalse(self.notice_shown())
                self.assertFalse(self.js("return !!(navigator.serviceWorker || {}).controller"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
