"""The README's pictures, made from the program itself (run by
scripts/make-pictures): the Linux program's screen in a pseudo-terminal,
drawn cell by cell in the screen font; the page in headless Chromium on a
desktop window and on an emulated phone, after the same dialogue.

Usage: pictures.py OUT_DIR FONT.ttf
Writes terminal.png, page.png and phone.png.
"""
import base64
import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))
import page_support as support  # noqa: E402

# A pass with a refused entry on the way, left at the last question.
DIALOGUE = [("type", "99999"), ("key", "Enter"), ("type", "25"), ("key", "Enter"), ("type", "0"),
            ("key", "Enter")]
ROWS_SHOWN = 19  # the rows below stay blank
CELL_WIDTH, CELL_HEIGHT, FONT_SIZE = 10, 20, 16
GREY, BLACK, FRAME, TITLE = (0xAA, 0xAA, 0xAA), (0, 0, 0), (0x2E, 0x34, 0x36), (0xD3, 0xD7, 0xCF)


def small(png):
    """A screenshot cut to a palette: the screen has a few colours."""
    image = Image.open(io.BytesIO(png)).convert("RGB")
    out = io.BytesIO()
    image.quantize(colors=64, method=Image.Quantize.MEDIANCUT).save(out, "PNG", optimize=True)
    return out.getvalue()


def terminal(font_path):
    """The screen the Linux program shows, in a terminal window's frame."""
    screen = support.linux_screen(DIALOGUE)
    font = ImageFont.truetype(font_path, FONT_SIZE)
    bar, margin = 28, 8
    width = 80 * CELL_WIDTH + 2 * margin
    height = bar + ROWS_SHOWN * CELL_HEIGHT + 2 * margin
    image = Image.new("RGB", (width, height), BLACK)
    pen = ImageDraw.Draw(image)
    pen.rectangle((0, 0, width, bar), fill=FRAME)
    pen.text((width // 2, bar // 2), "vorline - terminal 80x25", font=font, fill=TITLE, anchor="mm")
    for row, text in enumerate(screen["rows"][:ROWS_SHOWN]):
        for column, character in enumerate(text):
            if character != " ":
                pen.text((margin + column * CELL_WIDTH, bar + margin + row * CELL_HEIGHT + CELL_HEIGHT - 4),
                         character, font=font, fill=GREY, anchor="ls")
    row, column = (int(n) for n in screen["cursor"].split(","))
    if row <= ROWS_SHOWN:
        x, y = margin + (column - 1) * CELL_WIDTH, bar + margin + row * CELL_HEIGHT
        pen.rectangle((x, y - 3, x + CELL_WIDTH - 1, y - 2), fill=GREY)
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def page_picture(base, width, height, mobile):
    driver = support.start_chromium(width, height, mobile=mobile)
    try:
        page = support.Page(driver, base)
        page.open()
        if mobile:
            # A tap brings up the device's keyboard, which gives text
            # without key presses.
            element = driver.find_element("css selector", "#screen")
            actions = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
            actions.pointer_action.move_to(element).pointer_down().pointer_up()
            actions.perform()
            page.wait_idle()
            for step in DIALOGUE:
                if step[0] == "type":
                    driver.execute_cdp_cmd("Input.insertText", {"text": step[1]})
                else:
                    for kind in ("keyDown", "keyUp"):
                        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                            "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                            **({"text": "\r"} if kind == "keyDown" else {})})
                page.script.append(step)
                page.wait_idle()
        else:
            page.run(DIALOGUE)
        # The cursor's blink caught lit, the screen as it settles.
        driver.execute_script("document.getElementById('cursor').style.animation = 'none'")
        driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
        # The page down to its end, also where it is longer than the window;
        # the empty part of a phone's screen left out.
        width, height = driver.execute_script(
            "const r = document.querySelector('main').getBoundingClientRect();"
            "return [document.documentElement.clientWidth, r.bottom + 8]")
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}})
        return small(base64.b64decode(shot["data"]))
    finally:
        support.stop_chromium(driver)


def main():
    out_dir, font_path = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    server = support.serve(support.SITE)
    base = f"http://127.0.0.1:{server.server_port}"
    try:
        pictures = {
            "terminal.png": terminal(font_path),
            "page.png": page_picture(base, 1024, 720, mobile=False),
            "phone.png": page_picture(base, 390, 844, mobile=True),
        }
    finally:
        support.stop_serving(server)
    for name, png in pictures.items():
        with open(os.path.join(out_dir, name), "wb") as file:
            file.write(png)
        print(f"{os.path.join(out_dir, name)}: {len(png)} bytes")


if __name__ == "__main__":
    main()
