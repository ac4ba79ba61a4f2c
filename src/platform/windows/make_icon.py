#!/usr/bin/python3
"""Draws vorline.exe's icon (cmake/icons/screen_icon.py, the one drawing of
vorline's icon) at the sizes Explorer shows.

Usage: make_icon.py FONT.ttf OUT.ico
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "cmake",
                                "icons"))
from screen_icon import draw  # noqa: E402

SIZES = (16, 24, 32, 48, 256)


def main():
    font_path, out_path = sys.argv[1:3]
    # Each size drawn for itself, so the small ones stay sharp.
    images = [draw(font_path, size, False).convert("RGBA") for size in SIZES]
    largest = images[-1]
    largest.save(out_path, format="ICO", sizes=[(s, s) for s in SIZES],
                 append_images=images[:-1])


if __name__ == "__main__":
    main()
