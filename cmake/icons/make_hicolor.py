#!/usr/bin/python3
"""Draws the menus' icons (screen_icon.py) into the hicolor theme's folders
(cmake/Packaging.cmake lists the same sizes).

Usage: make_hicolor.py FONT.ttf OUT_DIR

Writes OUT_DIR/SIZExSIZE/apps/vorline.png for each size and
OUT_DIR/scalable/apps/vorline.svg.
"""
import os
import sys

from screen_icon import draw, svg

SIZES = (16, 24, 32, 48, 64, 128, 256)


def main():
    font_path, out_dir = sys.argv[1:3]
    for size in SIZES:
        folder = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        draw(font_path, size, False).save(os.path.join(folder, "vorline.png"), optimize=True)
    folder = os.path.join(out_dir, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "vorline.svg"), "w", encoding="utf-8") as out:
        out.write(svg(font_path))


if __name__ == "__main__":
    main()
