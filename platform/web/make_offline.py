#!/usr/bin/env python3
"""Writes the service worker of a built page: make_offline.py PAGE_DIR SW_TEMPLATE FILE...

FILE are the page's files (relative to PAGE_DIR) that it caches; its version is a hash of all of them, so
any change to the build makes a new worker, and with it a new cache. sw.js is rewritten only when it
changes."""
import hashlib
import json
import os
import sys


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    page, template, files = argv[1], argv[2], argv[3:]
    digest = hashlib.sha256()
    for name in files:
        path = os.path.join(page, name)
        if not os.path.isfile(path):
            sys.exit(f"make_offline: {path} is missing")
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    # "./" is the page itself, as a home-screen start or a bare address asks for it.
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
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
