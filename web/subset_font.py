#!/usr/bin/python3
"""Cuts the screen font down to the glyphs of the PC character set, and
writes the page's module of its advance.

Usage: subset_font.py FONT.ttf CODE_POINTS.txt OUT.woff2 OUT_MODULE.js

The code points (one hexadecimal number a line) are those the program draws
with, written by the build from its glyph table, so the font and the screen
cannot disagree; the advance is the font's own.
"""
import logging
import sys

from fontTools import subset


def advance_module(font):
    """The advance width of the monospaced font, in em, as its tables give it."""
    advance = font["hmtx"][font.getBestCmap()[ord("M")]][0]
    units = font["head"].unitsPerEm
    return (
        "// Written by the build from the screen font's tables (web/subset_font.py).\n"
        "// The screen font's advance width, in em; engines may draw it rounded.\n"
        f"export const advance = {advance} / {units};\n"
    )


def main():
    # Tables it drops on purpose (FFTM, the font tool's own stamp) need no note.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font_path, code_points_path, out_path, module_path = sys.argv[1:5]
    with open(code_points_path, encoding="ascii") as table:
        code_points = {int(line, 16) for line in table if line.strip()}
    code_points |= set(range(0x20, 0x7F))
    options = subset.Options()
    options.flavor = "woff2"
    options.name_IDs = ["*"]  # the copyright and licence stay with the font
    options.layout_features = []
    options.hinting = False
    options.notdef_outline = True
    font = subset.load_font(font_path, options)
    module = advance_module(font)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    missing = sorted(c for c in code_points if c >= 0x20 and c not in font.getBestCmap())
    subset.save_font(font, out_path, options)
    with open(module_path, "w", encoding="utf-8") as out:
        out.write(module)
    if missing:
        sys.exit("the font lacks " + " ".join(f"U+{c:04X}" for c in missing))


if __name__ == "__main__":
    main()
