#!/usr/bin/env python3
"""Every tool at rest lies whole on the screen, through the real program:

    tools_at_rest_test.py BINARY ASSETS [LEVEL...]      (default: all six)

Plays the levels as levels_road.py does, plain and on a tall screen with a 90 px banner. Whenever a step
has just been armed (a new set of sprites at opacity 254), every tray and every tool shown on screen (in a
tray, lying on the patient, or armed where it waits) must have its drawn part (its picture's box narrowed
to the pixels that are not clear, read from ASSETS) inside the 768 x 1024 canvas. A tool wholly off the
canvas is away (a tray slid out) and not looked at. Pictures that run off the canvas on purpose are named
in RUNS_OFF with the reason.

In the levels where the patient waits beside the leg (FACE_LEVELS), no such tool may lie over the patient's
head either: the head is the ellipses inside the pictures of the head and hair slots, posed as the waiting
animation stands at its start, for every patient at once (they share the skeleton and the pose, so the
check holds whichever child was drawn). The whole child, posed so, and posed as it cheers at the level's
end, stands inside the canvas with a margin of MARGIN, so that no hair or hand is cut off by the edge.
"""
import json
import math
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


# Levels whose resting tools are also kept off the patient's head.
FACE_LEVELS = {1, 5}
HEAD_SLOTS = ("head", "hair_back", "hair_front", "pigtail_L", "pigtail_R")
WAITING = "Idle_eb_sad"
CHEERING = "Idle_eb_happy"
MARGIN = 12  # room the waiting child keeps from the canvas's edges; its sway and the pictures' clear rims fit in it


def _first(keys, field, neutral):
    return keys[0].get(field, neutral) if keys else neutral


def posed_ellipses(skeleton_file, animation=WAITING, slots=HEAD_SLOTS):
    """(cx, cy, ax, ay) in the skeleton's space: for each of the slots (None: all), the ellipse inside the
    picture the slot shows, posed at the animation's start (bones: setup plus the first key; an ellipse
    turned with its bone is widened to the box of the turned ellipse)."""
    data = json.load(open(skeleton_file))
    keyed = data["animations"][animation]["bones"]
    slot_keys = data["animations"][animation].get("slots", {})
    world = {}
    for b in data["bones"]:
        k = keyed.get(b["name"], {})
        tx = b.get("x", 0) + _first(k.get("translate"), "x", 0)
        ty = b.get("y", 0) + _first(k.get("translate"), "y", 0)
        rot = math.radians(b.get("rotation", 0) + _first(k.get("rotate"), "angle", 0))
        sx = b.get("scaleX", 1) * _first(k.get("scale"), "x", 1)
        sy = b.get("scaleY", 1) * _first(k.get("scale"), "y", 1)
        c, s_ = math.cos(rot), math.sin(rot)
        local = (c * sx, -s_ * sy, s_ * sx, c * sy, tx, ty)  # a b c d e f: x' = a x + b y + e
        if b.get("parent"):
            pa, pb, pc, pd, pe, pf = world[b["parent"]]
            a, bb, cc, d, e, f = local
            local = (pa * a + pb * cc, pa * bb + pb * d, pc * a + pd * cc, pc * bb + pd * d,
                     pa * e + pb * f + pe, pc * e + pd * f + pf)
        world[b["name"]] = local
    bone_of = {slot["name"]: slot["bone"] for slot in data["slots"]}
    shown = {slot["name"]: slot.get("attachment") for slot in data["slots"]}
    for slot, k in slot_keys.items():
        if k.get("attachment"):
            shown[slot] = k["attachment"][0]["name"]
    skin = next(sk for sk in data["skins"] if sk["name"] == "default")["attachments"]
    out = []
    for slot in bone_of if slots is None else slots:
        for name, att in skin.get(slot, {}).items():
            if name != shown.get(slot):
                continue
            a, b, c, d, e, f = world[bone_of[slot]]
            x, y = att.get("x", 0), att.get("y", 0)
            rx, ry = att["width"] / 2 * att.get("scaleX", 1), att["height"] / 2 * att.get("scaleY", 1)
            out.append((a * x + b * y + e, c * x + d * y + f,
                        math.hypot(a * rx, b * ry), math.hypot(c * rx, d * ry)))
    return out


def box_meets_ellipse(box, ellipse):
    x0, y0, x1, y1 = box
    cx, cy, ax, ay = ellipse
    qx, qy = min(max(cx, x0), x1), min(max(cy, y0), y1)
    return ((qx - cx) / ax) ** 2 + ((qy - cy) / ay) ** 2 < 1


# A tool is held against a head band by band of its picture (bands this many pixels high), so that a
# leaning handle or a hanging cable is not taken for the box round it.
BAND = 24


class Sizes:
    """Each picture's pixel size, drawn part and drawn bands, read once."""

    def __init__(self, assets):
        self.assets, self.cache = assets, {}

    def get(self, image):
        if image not in self.cache:
            path = os.path.join(self.assets, image)
            with open(path, "rb") as f:
                w, h = struct.unpack(">II", f.read(24)[16:24])
            self.cache[image] = (w, h, drawn_part.bounds(path), drawn_part.bands(path, max(1, -(-h // BAND))))
        return self.cache[image]


def _placed(node, w, h, rect):
    """A rectangle of the node's picture (its own units, origin bottom-left) as a world box: exact when the
    node is turned by a multiple of 90 degrees or not at all, else the node's whole box."""
    x, y, bw, bh = node["box"]
    turn = node["rotation"] % 360
    if turn not in (0, 90, 180, 270) or bw <= 0 or bh <= 0:
        return (x, y, x + bw, y + bh)
    left, bottom, right, top = rect
    if node["scale"][0] < 0:
        left, right = w - right, w - left
    if node["scale"][1] < 0:
        bottom, top = h - top, h - bottom
    # Turned clockwise (the engine's sense): a quarter turn lays the picture's top along the box's right.
    if turn == 90:
        left, bottom, right, top, w, h = bottom, w - right, top, w - left, h, w
    elif turn == 180:
        left, bottom, right, top = w - right, h - top, w - left, h - bottom
    elif turn == 270:
        left, bottom, right, top, w, h = h - top, left, h - bottom, right, h, w
    fx, fy = bw / w, bh / h
    return (x + left * fx, y + bottom * fy, x + right * fx, y + top * fy)


def drawn_box(node, sizes):
    """The world box of what the node draws."""
    w, h, part, _ = sizes.get(node["image"])
    return None if part is None else _placed(node, w, h, part)


def drawn_bands(node, sizes):
    """What the node draws as a few world boxes, band by band of its picture's rows."""
    w, h, _, bands = sizes.get(node["image"])
    return [_placed(node, w, h, band) for band in bands]


class Watch:
    def __init__(self, name, sizes, heads, bodies):
        self.name, self.sizes, self.heads, self.bodies = name, sizes, heads, bodies
        self.last, self.armings, self.problems = None, 0, []

    def __call__(self, game):
        tree = game.send("tree")
        if not tree["scene"].startswith("View") or tree.get("fading"):
            return
        level, nodes = int(tree["scene"][4:]), tree["nodes"]
        # When the level ends the patient's node takes over the waiting stance's place and size to cheer.
        if level in FACE_LEVELS and any(n["kind"] == "skeleton" and n["scale"] != [1, 1] for n in nodes):
            self.keep_inside(level, nodes, self.bodies[CHEERING], "cheering")
        armed = tuple(n["id"] for n in nodes if n["opacity"] == 254 and n["shown"])
        if armed == self.last:
            return
        self.last = armed
        if not armed:
            return
        self.armings += 1
        heads = self.on_screen(nodes, self.heads) if level in FACE_LEVELS else []
        if level in FACE_LEVELS and not heads:
            self.problems.append(f"{self.name}: level {level} shows no patient")
        if level in FACE_LEVELS:
            self.keep_inside(level, nodes, self.bodies[WAITING], "waiting")
        for n in nodes:
            image = n["image"] or ""
            if not (n["shown"] and n["opacity"] > 0 and TOOL.search(image)):
                continue
            box = drawn_box(n, self.sizes)
            if box is None:
                continue
            x0, y0, x1, y1 = box
            if x1 <= 0 or x0 >= W or y1 <= 0 or y0 >= H:
                continue  # away, not at rest on the screen
            if heads and any(box_meets_ellipse(b, e[1:]) for b in drawn_bands(n, self.sizes) for e in heads):
                self.problems.append(f"{self.name}: level {level}, {image} at x {x0:.0f}..{x1:.0f}, "
                                     f"y {y0:.0f}..{y1:.0f}, over the patient's head")
            if image in RUNS_OFF or (x0 >= -SLACK and y0 >= -SLACK and x1 <= W + SLACK and y1 <= H + SLACK):
                continue
            self.problems.append(f"{self.name}: level {level}, {image} drawn at x {x0:.0f}..{x1:.0f}, "
                                 f"y {y0:.0f}..{y1:.0f}, past the canvas")


    def keep_inside(self, level, nodes, bodies, doing):
        for patient, cx, cy, ax, ay in self.on_screen(nodes, bodies):
            if cx - ax < MARGIN or cy - ay < MARGIN or cx + ax > W - MARGIN or cy + ay > H - MARGIN:
                self.problems.append(f"{self.name}: level {level}, {doing} patient {patient}'s picture at x "
                                     f"{cx - ax:.0f}..{cx + ax:.0f}, y {cy - ay:.0f}..{cy + ay:.0f}, "
                                     f"closer than {MARGIN} to the canvas's edge")

    @staticmethod
    def on_screen(nodes, ellipses):
        """(patient, cx, cy, ax, ay): the ellipses of every patient, placed where the level's patient
        stands on the screen."""
        by_id = {n["id"]: n for n in nodes}
        out = []
        for n in nodes:
            if n["kind"] != "skeleton" or not n["shown"]:
                continue
            layer = by_id.get(n["parent"])
            lx, ly = layer["scale"] if layer else (1, 1)
            sx, sy = n["scale"][0] * lx, n["scale"][1] * ly
            out += [(k, n["x"] + cx * sx, n["y"] + cy * sy, ax * abs(sx), ay * abs(sy))
                    for k, cx, cy, ax, ay in ellipses]
        return out


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    binary, assets = sys.argv[1], sys.argv[2]
    levels = [int(a) for a in sys.argv[3:]] or [1, 2, 3, 4, 5, 6]
    sizes = Sizes(assets)
    skeletons = {k: os.path.join(assets, f"QRV_120521_Char{k}.json") for k in (1, 2, 3)}
    heads = [(k, *e) for k, f in skeletons.items() for e in posed_ellipses(f)]
    bodies = {anim: [(k, *e) for k, f in skeletons.items() for e in posed_ellipses(f, anim, slots=None)]
              for anim in (WAITING, CHEERING)}
    problems = []
    for name, args in (("plain", []), ("tall", ["--phone", "--banner", "90", "--size", "720x1280"])):
        watch = Watch(name, sizes, heads, bodies)
        levels_road.play(binary, levels, name, args, after_wait=watch)
        if watch.armings < 15 * len(levels):
            problems.append(f"{name}: only {watch.armings} armings seen")
        problems += sorted(set(watch.problems))
        print(f"{name}: {watch.armings} armings looked at")
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
