#!/usr/bin/python3
"""Draws the installed page's icons (cmake/icons/screen_icon.py, the one
drawing of vorline's icon).

Usage: make_icons.py FONT.ttf OUT_DIR

Writes icon-192.png and icon-512.png (the frame fills the square) and
icon-maskable-512.png (the frame bleeds to the edges; what matters stays in
the middle 80%, which every mask keeps).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "icons"))
from screen_icon import draw  # noqa: E402


def main():
    font_path, out_dir = sys.argv[1:3]
    os.makedirs(out_dir, exist_ok=True)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        draw(font_path, size, maskable).save(os.path.join(out_dir, name), optimize=True)


if __name__ == "__main__":
    main()
