#!/usr/bin/python3
"""Writes the page in one file, vorline.html: the site's index.html with its
style, script, program and font inside it, so that it runs opened from disk
(file://, where the browser fetches none of a page's other files) and
offline. The program goes in base64, in a data block the page's script
decodes; the font as a data address, as the site's page has its icon
already. Without a server there is no service worker and no installed app,
so the script that links the manifest and registers the worker is left
out, and so are the preloads.

Usage: one_file.py SITE OUT.html
"""
import base64
import os
import sys


def read(site, name):
    with open(os.path.join(site, name), "rb") as file:
        return file.read()


def text(site, name):
    return read(site, name).decode("utf-8")


def data_address(kind, content):
    return f"data:{kind};base64,{base64.b64encode(content).decode('ascii')}"


def inline_script(source):
    # An HTML parser ends a script at the first "</script", whatever the
    # script means by it.
    if "</script" in source.lower():
        raise SystemExit("one_file.py: a script holds </script")
    return source


def main():
    site, out_path = sys.argv[1:]
    page = text(site, "index.html")
    style = text(site, "page.css")
    font = 'url("screen-font.woff2")'
    if font not in style:
        raise SystemExit("one_file.py: page.css names no screen-font.woff2")
    style = style.replace(font, f'url("{data_address("font/woff2", read(site, "screen-font.woff2"))}")')
    program = base64.b64encode(read(site, "vorline.wasm")).decode("ascii")
    # Each line of index.html that changes, exactly: a changed page stops the
    # build here rather than give a page that fetches.
    changes = [
        ('<link rel="apple-touch-icon" href="icon-192.png">\n', ""),
        ('<link rel="preload" href="screen-font.woff2" as="font" type="font/woff2" crossorigin>\n', ""),
        ('<link rel="stylesheet" href="page.css">\n', f"<style>\n{style}</style>\n"),
        ('<link rel="preload" href="vorline.wasm" as="fetch" type="application/wasm" crossorigin>\n', ""),
        ('<script src="offline.js" defer></script>\n', ""),
        ('<script src="vorline.js" defer></script>\n',
         f'<script id="program" type="application/octet-stream">{program}</script>\n'
         f"<script>\n{inline_script(text(site, 'vorline.js'))}</script>\n"),
        ('<script type="module" src="page.js"></script>\n',
         f'<script type="module">\n{inline_script(text(site, "page.js"))}</script>\n'),
    ]
    for old, new in changes:
        if page.count(old) != 1:
            raise SystemExit(f"one_file.py: index.html has not one {old.strip()!r}")
        page = page.replace(old, new)
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


if __name__ == "__main__":
    main()
