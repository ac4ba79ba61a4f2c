#!/usr/bin/python3
"""Writes the site's index.html with the tab's icon inside it, as a data
address of icon-192.png: a browser asks for the tab's icon and again for the
manifest's, and a host that sends no Last-Modified gives it nothing to reuse
the first by. Inside the page, the icon is fetched once, for the manifest.

Usage: page_icon.py INDEX.html ICON.png OUT.html
"""
import base64
import sys

LINK = '<link rel="icon" href="icon-192.png" type="image/png" sizes="192x192">\n'


def main():
    page_path, icon_path, out_path = sys.argv[1:]
    with open(page_path, encoding="utf-8") as file:
        page = file.read()
    if page.count(LINK) != 1:
        raise SystemExit(f"page_icon.py: {page_path} has not one {LINK.strip()}")
    with open(icon_path, "rb") as file:
        address = "data:image/png;base64," + base64.b64encode(file.read()).decode("ascii")
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(page.replace(LINK, LINK.replace('"icon-192.png"', f'"{address}"')))


if __name__ == "__main__":
    main()
