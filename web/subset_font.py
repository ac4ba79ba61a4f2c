#!/usr/bin/python3
"""Cuts the screen font down to the glyphs of the PC character set.

Usage: subset_font.py FONT.ttf GLYPH_TABLE.cpp OUT.woff2

The code points are read from the glyph table the program draws with, so the
font and the screen cannot disagree.
"""
import logging
import re
import sys

from fontTools import subset


def main():
    # Tables it drops on purpose (FFTM, the font tool's own stamp) need no note.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font_path, table_path, out_path = sys.argv[1:4]
    with open(table_path, encoding="utf-8") as table:
        code_points = {int(h, 16) for h in re.findall(r"\b0x([0-9A-F]{4})\b", table.read())}
    code_points |= set(range(0x20, 0x7F))
    options = subset.Options()
    options.flavor = "woff2"
    options.name_IDs = ["*"]  # the copyright and licence stay with the font
    options.layout_features = []
    options.hinting = False
    options.notdef_outline = True
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    missing = sorted(c for c in code_points if c >= 0x20 and c not in font.getBestCmap())
    subset.save_font(font, out_path, options)
    if missing:
        sys.exit("the font lacks " + " ".join(f"U+{c:04X}" for c in missing))


if __name__ == "__main__":
    main()
