#!/usr/bin/python3
"""Writes the screen font's notice for the site: its name, copyright and
licence as the font's own name table gives them, so the notice travels in a
file beside the font and not only inside it.

Usage: font_notice.py FONT OUT.txt
"""
import sys
import textwrap

from fontTools.ttLib import TTFont

COPYRIGHT, FULL_NAME, LICENSE, LICENSE_URL = 0, 4, 13, 14


def main():
    font_path, out_path = sys.argv[1:3]
    names = TTFont(font_path)["name"]

    def entry(name_id):
        record = names.getName(name_id, 3, 1, 0x409) or names.getName(name_id, 1, 0, 0)
        return record.toUnicode().strip() if record else ""

    if not entry(COPYRIGHT) or not entry(LICENSE):
        sys.exit(font_path + ": the font names no copyright or licence")
    parts = [
        textwrap.fill("screen-font.woff2 is a subset of " + entry(FULL_NAME)
                      + ", cut to the glyphs of the PC character set. Its copyright"
                      + " and licence, as the font gives them:", 72),
        entry(COPYRIGHT),
        entry(LICENSE),
        entry(LICENSE_URL),
    ]
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n\n".join(part for part in parts if part) + "\n")


if __name__ == "__main__":
    main()
