#!/usr/bin/env python3
"""Checks that levels 5 and 6 make exactly the files their lists name, and nothing another source makes:

    check_names56.py

content/art/levelN/NAMES.txt (N = 5, 6) lists, one a line, every picture and sound that level N needs and
no earlier level makes. The level makes its pictures from content/art/levelN/*.svg and its sounds from the
"# out:" lines of content/sound/recipes/levelN.sh. The check fails (exit 1) when a listed name is not made,
when something is made that the list does not name, or when a listed name also comes from another source
(another SVG, a template, another recipe or a particle description), which the asset build would refuse or
overwrite.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

CONTENT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def recipe_outputs(path):
    with open(path, encoding="utf-8") as fh:
        return {m.group(1).strip() for m in re.finditer(r"^# out: (.+)$", fh.read(), re.M)}


def pictures(folder):
    return {os.path.basename(p)[:-4] + ".png" for p in glob.glob(os.path.join(folder, "*.svg"))}


def other_sources(level):
    """Every name made by a source that is not level `level`'s own, with where it comes from."""
    made = {}
    own = os.path.join(CONTENT, "art", f"level{level}")
    for svg in glob.glob(os.path.join(CONTENT, "art", "**", "*.svg"), recursive=True):
        if os.path.dirname(svg) == own or "/tools/" in svg:
            continue
        made.setdefault(os.path.basename(svg)[:-4] + ".png", []).append(os.path.relpath(svg, CONTENT))
    with tempfile.TemporaryDirectory() as tmp:
        for script in sorted(glob.glob(os.path.join(CONTENT, "art", "templates", "*.py"))):
            subprocess.run([sys.executable, script, tmp], check=True, stdout=subprocess.DEVNULL)
        for svg in glob.glob(os.path.join(tmp, "*.svg")):
            made.setdefault(os.path.basename(svg)[:-4] + ".png", []).append("art/templates")
    for recipe in glob.glob(os.path.join(CONTENT, "sound", "recipes", "*.sh")):
        if os.path.basename(recipe) == f"level{level}.sh":
            continue
        for name in recipe_outputs(recipe):
            made.setdefault(name, []).append(os.path.relpath(recipe, CONTENT))
    with open(os.path.join(CONTENT, "particles", "particles.py"), encoding="utf-8") as fh:
        for name in re.findall(r'"([A-Za-z0-9_ %]+\.plist)"', fh.read()):
            made.setdefault(name, []).append("particles/particles.py")
    return made


def check(level):
    folder = os.path.join(CONTENT, "art", f"level{level}")
    with open(os.path.join(folder, "NAMES.txt"), encoding="utf-8") as fh:
        listed = [line.strip() for line in fh if line.strip()]
    problems = []
    if len(set(listed)) != len(listed):
        problems.append("NAMES.txt names a file twice")
    recipe = os.path.join(CONTENT, "sound", "recipes", f"level{level}.sh")
    made = pictures(folder) | (recipe_outputs(recipe) if os.path.exists(recipe) else set())
    for name in sorted(set(listed) - made):
        problems.append(f"not made: {name}")
    for name in sorted(made - set(listed)):
        problems.append(f"made but not listed: {name}")
    others = other_sources(level)
    for name in listed:
        if name in others:
            problems.append(f"also made by {', '.join(others[name])}: {name}")
    print(f"level {level}: {len(listed)} names, {len(made)} made" + ("" if problems else ", all as listed"))
    for p in problems:
        print("  " + p)
    return not problems


def main():
    ok = all([check(5), check(6)])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
