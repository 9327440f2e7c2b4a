#!/usr/bin/env python3
"""Every tool at rest lies whole on the screen, through the real program:

    tools_at_rest_test.py BINARY ASSETS [LEVEL...]      (default: all six)

Plays the levels as levels_road.py does, plain and on a tall screen with a 90 px banner. Whenever a step
has just been armed (a new set of sprites at opacity 254), every tray and every tool shown on screen (in a
tray, lying on the patient, or armed where it waits) must have its drawn part (its picture's box narrowed
to the pixels that are not clear, read from ASSETS) inside the 768 x 1024 canvas. A tool wholly off the
canvas is away (a tray slid out) and not looked at. Pictures that run off the canvas on purpose are named
in RUNS_OFF with the reason.
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import drawn_part  # noqa: E402
import levels_road  # noqa: E402

W, H = 768, 1024
SLACK = 1.0  # rounding of boxes and of the rendered edge
TOOL = re.compile(r"(U?Tool\d+\w*|Tray\w*|Plucker[BLRH]|MiniGun)\.png$")

# Drawn past the edge on purpose, with the reason.
RUNS_OFF = {
    "QRV_120521_V5UTool1.png": "the laser's cable runs down off the screen to its machine",
    "QRV_120521_V1UTool3.png": "the squeezer's hose runs down off the screen to its pump",
    "QRV_120521_V5MiniGun.png": "the close-up's gun is a tall body that runs off the bottom, so it shows on every layout",
}



class Sizes:
    """Each picture's pixel size and drawn part, read once."""

    def __init__(self, assets):
        self.assets, self.cache = assets, {}

    def get(self, image):
        if image not in self.cache:
            path = os.path.join(self.assets, image)
            with open(path, "rb") as f:
                w, h = struct.unpack(">II", f.read(24)[16:24])
            self.cache[image] = (w, h, drawn_part.bounds(path))
        return self.cache[image]


def drawn_box(node, sizes):
    """The world box of what the node draws: exact when nothing turns it, else its whole box."""
    x, y, bw, bh = node["box"]
    w, h, part = sizes.get(node["image"])
    if part is None:
        return None
    if node["rotation"] % 360 or bw <= 0 or bh <= 0:
        return (x, y, x + bw, y + bh)
    left, bottom, right, top = part
    fx, fy = bw / w, bh / h
    if node["scale"][0] < 0:
        left, right = w - right, w - left
    if node["scale"][1] < 0:
        bottom, top = h - top, h - bottom
    return (x + left * fx, y + bottom * fy, x + right * fx, y + top * fy)


class Watch:
    def __init__(self, name, sizes):
        self.name, self.sizes = name, sizes
        self.last, self.armings, self.problems = None, 0, []

    def __call__(self, game):
        tree = game.send("tree")
        if not tree["scene"].startswith("View") or tree.get("fading"):
            return
        level, nodes = int(tree["scene"][4:]), tree["nodes"]
        armed = tuple(n["id"] for n in nodes if n["opacity"] == 254 and n["shown"])
        if armed == self.last:
            return
        self.last = armed
        if not armed:
            return
        self.armings += 1
        for n in nodes:
            image = n["image"] or ""
            if not (n["shown"] and n["opacity"] > 0 and TOOL.search(image)) or image in RUNS_OFF:
                continue
            box = drawn_box(n, self.sizes)
            if box is None:
                continue
            x0, y0, x1, y1 = box
            if x1 <= 0 or x0 >= W or y1 <= 0 or y0 >= H:
                continue  # away, not at rest on the screen
            if x0 >= -SLACK and y0 >= -SLACK and x1 <= W + SLACK and y1 <= H + SLACK:
                continue
            self.problems.append(f"{self.name}: level {level}, {image} drawn at x {x0:.0f}..{x1:.0f}, "
                                 f"y {y0:.0f}..{y1:.0f}, past the canvas")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    binary, assets = sys.argv[1], sys.argv[2]
    levels = [int(a) for a in sys.argv[3:]] or [1, 2, 3, 4, 5, 6]
    sizes = Sizes(assets)
    problems = []
    for name, args in (("plain", []), ("tall", ["--phone", "--banner", "90", "--size", "720x1280"])):
        watch = Watch(name, sizes)
        levels_road.play(binary, levels, name, args, after_wait=watch)
        if watch.armings < 15 * len(levels):
            problems.append(f"{name}: only {watch.armings} armings seen")
        problems += sorted(set(watch.problems))
        print(f"{name}: {watch.armings} armings looked at")
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
