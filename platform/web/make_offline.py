#!/usr/bin/env python3
"""Writes the service worker of a built page: make_offline.py PAGE_DIR SW_TEMPLATE FILE...

FILE are the page's files (relative to PAGE_DIR) that it caches when it installs. A packs.json among them
(tools/web/packs.py) brings its packs: those the page writes before the game starts are cached with the
rest, the others later, in the background, once the game has shown its title. The version is a hash of all
of them, so any change to the build makes a new worker, and with it a new cache. sw.js is rewritten only
when it changes."""
import hashlib
import json
import os
import sys


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    page, template, files = argv[1], argv[2], list(argv[3:])
    later = []
    if "packs.json" in files:
        with open(os.path.join(page, "packs.json"), encoding="utf-8") as f:
            index = json.load(f)
        for name, pack in index["packs"].items():
            (files if name in index.get("first", []) else later).append(pack["file"])
    digest = hashlib.sha256()
    for name in files + later:
        path = os.path.join(page, name)
        if not os.path.isfile(path):
            sys.exit(f"make_offline: {path} is missing")
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    # "./" is the page itself, as a home-screen start or a bare address asks for it.
    text = (
        text.replace("@VERSION@", digest.hexdigest()[:16])
        .replace("@FILES@", json.dumps(["./"] + files))
        .replace("@LATER@", json.dumps(later))
    )
    out = os.path.join(page, "sw.js")
    if os.path.isfile(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main(sys.argv)
