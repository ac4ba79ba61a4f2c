#!/usr/bin/python3
"""Writes the service worker with the files it caches and its version, which
names its cache: a hash of those files' names and contents. A new build with
any file changed is a new worker, which the browser installs beside the old.

Usage: stamp_worker.py WORKER.js OUT.js FILE...

The files are in the site's folder; index.html is cached as the folder's own
address, the page's address. Each goes with its SHA-256 for the worker's
fetches to check, so a cache never holds files of two builds.
"""
import base64
import hashlib
import json
import os
import sys

PLACE = "// The build puts VERSION and FILES here (web/stamp_worker.py).\n"


def main():
    template, out_path, *paths = sys.argv[1:]
    with open(template, encoding="utf-8") as file:
        worker = file.read()
    # The worker's own code too: a new one starts a cache of its own.
    site = hashlib.sha256(worker.encode())
    files = {}
    for path in sorted(paths, key=os.path.basename):
        name = os.path.basename(path)
        with open(path, "rb") as file:
            content = file.read()
        site.update(f"{name}\0{len(content)}\0".encode())
        site.update(content)
        digest = base64.b64encode(hashlib.sha256(content).digest()).decode()
        files["./" if name == "index.html" else name] = "sha256-" + digest
    if PLACE not in worker:
        sys.exit(f"{template} has no line: {PLACE}")
    stamp = (f"const VERSION = '{site.hexdigest()[:16]}';\n"
             f"const FILES = {json.dumps(files, indent=2)};\n")
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(worker.replace(PLACE, stamp, 1))


if __name__ == "__main__":
    main()
