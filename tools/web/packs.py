#!/usr/bin/env python3
"""Packs a built assets folder for the browser: packs.py ASSETS SITE_DIR MOUNT [SOURCE_ROOT]

Every asset goes into one pack: "start" (what the page fetches before the game starts: the shell's and the
loading screen's), "front" (the rest of the front end, fetched while the loading screen shows), "levels"
(what more than one level uses) or "levelN" (one level's own), written to SITE_DIR as
pack-<name>.<hash of its content>.data,
with SITE_DIR/packs.json naming each pack's files, their offsets and sizes, the packs the page writes
before the game starts ("first") and MOUNT, the folder the game reads them from.

Which pack a file belongs to follows the game's code under SOURCE_ROOT: the string literals of app/ and the
loading screen name the start's files, those of toolkit/ and the other scenes the front end's, those of
levels/levelN/ one level's, those of the rest of levels/ (the frame and the mechanics the levels share)
files of several levels. A literal with printf conversions ("QRV_120521_Char%d") names every file it can
make, a literal without an extension the files of that stem (a skeleton's .json and .atlas). An atlas's
pages and a particle description's texture go with the file that names them. A file named nowhere goes to
the front, before any level needs it; everything goes to the start when no SOURCE_ROOT is given.
"""
import hashlib
import json
import os
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CONVERSION = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?([dius])")
LEVEL_DIR = re.compile(r"^levels/level(\d+)/")
START = "start"
FRONT = "front"
SHARED = "levels"


def group_of(rel):
    m = LEVEL_DIR.match(rel)
    if m:
        return "level" + m.group(1)
    if rel.startswith("levels/"):
        return SHARED
    if rel.startswith("app/") or rel.startswith("scenes/loading_screen."):
        return START
    return FRONT


def literals(root):
    """(group, literal) for every string literal of the game's sources."""
    for top in ("app", "toolkit", "scenes", "levels"):
        for base, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in LITERAL.finditer(text):
                    yield group_of(rel), m.group(1)


def matcher(literal):
    """A test of file names for one literal, or None for a literal that names no file."""
    if len(literal) < 3 or "/" in literal:
        return None
    if "%" in literal:
        fixed = CONVERSION.sub("", literal)
        # "%s.json" and the like say nothing about which file.
        if len(fixed) < 6 or "%" in fixed:
            return None
        parts = CONVERSION.split(literal)
        pattern = ""
        for i, part in enumerate(parts):
            if i % 2 == 0:
                pattern += re.escape(part)
            else:
                pattern += r"\d+" if part in "diu" else r".+"
        rx = re.compile(pattern + r"(\.[A-Za-z0-9]+)?")
        return lambda name: rx.fullmatch(name) is not None
    return lambda name: name == literal or os.path.splitext(name)[0] == literal


def references(assets, name):
    """Files that an asset itself names: an atlas's pages, a particle description's texture."""
    path = os.path.join(assets, name)
    if name.endswith(".atlas"):
        with open(path, encoding="utf-8", errors="replace") as f:
            return [line.strip() for line in f if line.strip().endswith(".png")]
    if name.endswith(".plist"):
        with open(path, encoding="utf-8", errors="replace") as f:
            m = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", f.read())
        return [m.group(1)] if m else []
    return []


def assign(assets, files, root):
    """The pack of each file."""
    claims = {name: set() for name in files}
    if root:
        tests = {}
        for group, literal in literals(root):
            test = tests.setdefault(literal, matcher(literal))
            if test is None:
                continue
            for name in files:
                if test(name):
                    claims[name].add(group)
        # Twice over: a skeleton's atlas names its page, a level's particle description its texture.
        for _ in range(2):
            for name in files:
                for ref in references(assets, name):
                    if ref in claims:
                        claims[ref] |= claims[name]
    packs = {}
    for name in files:
        groups = claims[name]
        if not root or START in groups:
            packs[name] = START
        elif not groups or FRONT in groups:
            packs[name] = FRONT
        elif len(groups) == 1:
            packs[name] = next(iter(groups))
        else:
            packs[name] = SHARED
    return packs


def write(site, mount, packs, assets):
    order = sorted(set(packs.values()), key=lambda p: (p != START, p != FRONT, p != SHARED, p))
    index = {"mount": mount, "first": [START], "packs": {}}
    for pack in order:
        names = sorted(n for n, p in packs.items() if p == pack)
        entries = []
        offset = 0
        digest = hashlib.sha256()
        tmp = os.path.join(site, f"pack-{pack}.tmp")
        with open(tmp, "wb") as out:
            for name in names:
                with open(os.path.join(assets, name), "rb") as f:
                    blob = f.read()
                out.write(blob)
                digest.update(name.encode() + b"\0" + blob)
                entries.append([name, offset, len(blob)])
                offset += len(blob)
        # Named by content: a pack never changes under its name, so no cache (the browser's, a host's, the
        # service worker's) can hand a page the bytes of another build.
        data = f"pack-{pack}.{digest.hexdigest()[:12]}.data"
        os.replace(tmp, os.path.join(site, data))
        index["packs"][pack] = {"file": data, "size": offset, "files": entries}
    # Packs of an earlier build that this one no longer has.
    current = {p["file"] for p in index["packs"].values()}
    for old in os.listdir(site):
        if old.startswith("pack-") and old.endswith(".data") and old not in current:
            os.remove(os.path.join(site, old))
    text = json.dumps(index, separators=(",", ":"))
    with open(os.path.join(site, "packs.json.tmp"), "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(os.path.join(site, "packs.json.tmp"), os.path.join(site, "packs.json"))
    return index


def main(argv):
    if len(argv) not in (4, 5):
        sys.exit(__doc__)
    assets, site, mount = argv[1], argv[2], argv[3]
    root = argv[4] if len(argv) == 5 else None
    os.makedirs(site, exist_ok=True)
    files = sorted(
        n for n in os.listdir(assets) if not n.startswith(".") and os.path.isfile(os.path.join(assets, n))
    )
    index = write(site, mount, assign(assets, files, root), assets)
    for pack, info in index["packs"].items():
        print(f"packs: {pack}: {len(info['files'])} files, {info['size'] / 1e6:.2f} MB", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
