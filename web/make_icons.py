#!/usr/bin/python3
"""Draws the installed page's icons: a prompt and the cursor on the PC's
black screen in a blue frame, in the screen font.

Usage: make_icons.py FONT.ttf OUT_DIR

Writes icon-192.png and icon-512.png (the frame fills the square) and
icon-maskable-512.png (the frame bleeds to the edges; what matters stays in
the middle 80%, which every mask keeps). Drawn four times as large and scaled
down, then cut to a few colours, so each is a few kilobytes.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

BLUE = (0x00, 0x00, 0xAA)
BLACK = (0x00, 0x00, 0x00)
GREY = (0xAA, 0xAA, 0xAA)
SCALE = 4
COLOURS = 16


def draw(font_path, size, maskable):
    big = size * SCALE
    image = Image.new("RGBA", (big, big), BLUE if maskable else (0, 0, 0, 0))
    pen = ImageDraw.Draw(image)
    # What shows: all of it, or the middle 80% under a mask.
    inner = big * 0.8 if maskable else big
    margin = (big - inner) / 2
    frame = inner * 0.09
    screen = (margin + frame, margin + frame * 1.4, big - margin - frame, big - margin - frame * 1.4)
    if not maskable:
        pen.rounded_rectangle((0, 0, big - 1, big - 1), radius=big * 0.18, fill=BLUE)
    pen.rounded_rectangle(screen, radius=frame * 0.6, fill=BLACK)
    # ">_" as the program's screen would show it, grey on black.
    width = screen[2] - screen[0]
    font = ImageFont.truetype(font_path, int(width * 0.56))
    left, top, right, bottom = pen.textbbox((0, 0), ">_", font=font)
    x = screen[0] + (width - (right - left)) / 2 - left
    y = (screen[1] + screen[3]) / 2 - (bottom - top) / 2 - top
    pen.text((x, y), ">_", font=font, fill=GREY)
    small = image.resize((size, size), Image.LANCZOS)
    # The only quantizer that keeps the rounded corners' transparency.
    return small.quantize(COLOURS, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)


def main():
    font_path, out_dir = sys.argv[1:3]
    os.makedirs(out_dir, exist_ok=True)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        draw(font_path, size, maskable).save(os.path.join(out_dir, name), optimize=True)


if __name__ == "__main__":
    main()
