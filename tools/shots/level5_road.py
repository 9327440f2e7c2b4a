#!/usr/bin/env python3
"""Level 5's whole road through the control driver, with screenshots of every step and of the close-up:

    level5_road.py BINARY OUTDIR [game arguments...]      e.g. --seed 3 --phone --banner 90 --size 720x1280

Plays to_level5.cmd (title, level selection, the X-ray room), then level 5 as a child following the hint
hand: it waits until a tool is armed (opacity 254), touches it where it is seen and drags it to where the
step's hint points, taps it, or rubs there; in the close-up it holds the gun and slides it under the lowest
falling germ until the close-up has closed. Then the next button and the way back to level selection.
Prints the pictures written; fails unless every step was played, ten germs popped, nothing of the level
was missing and the road ended at level selection.
"""
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expand  # noqa: E402

P = "QRV_120521_V5"
GERM = re.compile(r"QRV_120521_V2Germ[1-5]\.png$")
KILL_SOUND = "QRV_120521_V2GermKillSnd.mp3"
# Each touch of the level in turn: the armed picture, what it does, and where (the picture the hint hand
# points to); a tap step is one line per tap.
DRAG, TAP, RUB, GUN = "drag", "tap", "rub", "gun"
STEPS = [
    (P + "Tool1.png", DRAG, "Sojo1.png"),
    (P + "UTool1.png", TAP, None),
    (P + "UTool1.png", TAP, None),
    (P + "UTool1.png", TAP, None),
    (P + "Tool2.png", DRAG, "Sojo1.png"),
    (P + "UTool2.png", TAP, None),
    (P + "UTool2.png", TAP, None),
    (P + "UTool2.png", TAP, None),
    (P + "Tool3.png", TAP, None),
    (P + "Tool4.png", DRAG, "zone"),
    (P + "Tool41.png", RUB, P + "Cream2.png"),
    (P + "Tool5.png", DRAG, P + "UTool4RedMark.png"),
    (P + "Tool6.png", DRAG, P + "Line.png"),
    (P + "Tool7.png", DRAG, P + "Line.png"),
    (P + "Tool8.png", RUB, P + "Blood.png"),
    (P + "Tool9.png", DRAG, P + "Blood.png"),
    (P + "MiniGun.png", GUN, None),
    (P + "Tool10.png", DRAG, P + "Blood.png"),
    (P + "Tool11.png", DRAG, P + "Blood.png"),
    (P + "UTool10.png", TAP, None),
    (P + "UTool10.png", TAP, None),
    (P + "UTool10.png", TAP, None),
    (P + "UTool10.png", TAP, None),
    (P + "UTool10.png", TAP, None),
    (P + "UTool10.png", TAP, None),
    (P + "UTool10.png", TAP, None),
    (P + "Tool12.png", DRAG, P + "Blood.png"),
    (None, RUB, P + "UTool11Cream1.png"),
    (P + "Tool13.png", DRAG, P + "Pato1.png"),
    (P + "UTool12.png", TAP, None),
    (P + "UTool12.png", TAP, None),
    (P + "UTool12.png", TAP, None),
]


class Game:
    def __init__(self, binary, args, out):
        self.proc = subprocess.Popen([binary, "--headless", "--control", *args], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.out = out
        self.shots = []
        self.count = 0
        self.after_wait = None  # called with the game after each wait, to look at the scene as it stands

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            sys.exit("road: '%s' refused: %s" % (line, answer))
        if self.after_wait and line.startswith("wait"):
            self.after_wait(self)
        return answer

    def shot(self, what):
        self.count += 1
        path = os.path.join(self.out, "level5_%02d_%s.png" % (self.count, what))
        self.send("shot " + path)
        self.shots.append(path)

    def script(self, name, args):
        e = expand.Expander(expand.Layout(args))
        e.run(os.path.join(HERE, name))
        for line in e.out:
            self.send(line)

    def tree(self):
        return self.send("tree")

    def wait(self, s):
        self.send("wait %g" % s)

    def down(self, x, y):
        self.finger = (x, y)
        self.send("down %.1f %.1f" % (x, y))

    def move(self, x, y):
        self.finger = (x, y)
        self.send("move %.1f %.1f" % (x, y))

    def up(self):
        self.send("up %.1f %.1f" % self.finger)

    def slide(self, x, y, moves=12):
        fx, fy = self.finger
        for i in range(1, moves + 1):
            t = i / moves
            self.move(fx + (x - fx) * t, fy + (y - fy) * t)


def find(nodes, image, **want):
    for n in nodes:
        if (n["image"] or "").endswith(image) and all(n[k] == v for k, v in want.items()):
            return n
    return None


def armed(nodes):
    """The one armed tool, or None."""
    images = {s[0] for s in STEPS if s[0]}
    return next((n for n in nodes if n["image"] in images and n["opacity"] == 254), None)


def target_of(nodes, where):
    if where == "zone":  # the drop area over the jar: the larger of the two probes
        return next(n for n in nodes if n["image"] == "CloseNormal.png" and n["scale"][0] == 3)
    return find(nodes, where)


def rub(game, at, done, limit=400):
    x, y = at["x"], at["y"]
    game.slide(x, y)
    for i in range(limit):
        s = 6 if i % 2 == 0 else -6
        game.move(x + s, y - s / 2)
        if i % 10 == 9 and done(game.tree()["nodes"]):
            return
    sys.exit("road: the rub did not finish")


def gun(game, limit=90.0):
    """Holds the gun and slides it under the lowest germ until the close-up has closed."""
    nodes = game.tree()["nodes"]
    g = find(nodes, P + "MiniGun.png")
    box = g["box"]
    game.down(g["x"], box[1] + box[3] - 40)  # on its visible part, just below the muzzle
    played, shots = 0.0, 0
    while played < limit:
        nodes = game.tree()["nodes"]
        back = find(nodes, P + "MiniBG.png")
        layer = next(n for n in nodes if n["id"] == back["parent"])
        if layer["scale"][0] == 0 and played > 1:
            game.up()
            return
        germs = [n for n in nodes if GERM.search(n["image"] or "") and n["opacity"] == 255 and n["shown"]
                 and n["y"] < 1024]
        if germs:
            target = min(germs, key=lambda n: n["y"])
            dx = max(-24.0, min(24.0, target["x"] - game.finger[0]))
            game.move(game.finger[0] + dx, game.finger[1])
            shots += 1
            if shots in (40, 160):
                game.shot("close_up")
        else:
            game.wait(1 / 60)
        played += 1 / 60
    sys.exit("road: the close-up did not end")


def play(game):
    played = []
    for step, (image, kind, where) in enumerate(STEPS):
        for _ in range(600):
            nodes = game.tree()["nodes"]
            tool = armed(nodes)
            if image is None and tool is None and find(nodes, where, shown=True) and \
                    any(n["tag"] == 101 for n in nodes):
                break
            if tool is not None and tool["image"] == image:
                break
            game.wait(0.05)
        else:
            sys.exit("road: touch %d (%s) never armed" % (step, image))
        game.shot("touch%02d_armed" % step)
        target = target_of(nodes, where) if where else None
        if kind == TAP:
            game.down(tool["x"], tool["y"])
            game.up()
        elif kind == DRAG:
            game.down(tool["x"], tool["y"])
            game.slide(target["x"], target["y"])
            for i in range(4):
                s = 6 if i % 2 == 0 else -6
                game.move(target["x"] + s, target["y"] + s / 2)
            game.shot("touch%02d_there" % step)
            game.up()
        elif kind == RUB:
            if tool is not None:
                game.down(tool["x"], tool["y"])
            else:
                game.down(target["x"], target["y"])
            name = target["image"]
            low = 10 if "Blood" in name or "Cream1" in name else 250
            if low == 250:  # the cream rises as it is rubbed in
                rub(game, target, lambda ns: find(ns, name)["opacity"] >= 250 or find(ns, name)["actions"] > 0)
            else:
                rub(game, target, lambda ns: find(ns, name)["opacity"] < 11)
            game.shot("touch%02d_rubbed" % step)
            game.up()
        else:
            gun(game)
        played.append(step)
        game.wait(0.6)
        game.shot("touch%02d_done" % step)
    return played


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    binary, out, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    game = Game(binary, args, out)
    game.script("to_level5.cmd", args)
    game.send("log")
    if game.tree()["scene"] != "View5":
        sys.exit("road: level 5 did not start")
    played = play(game)
    kills = sum(1 for a in game.send("log")["audio"] if a.get("op") == "play" and a.get("file") == KILL_SOUND)
    for _ in range(100):
        nxt = find(game.tree()["nodes"], "UI_Next.png")
        if nxt["opacity"] == 255 and nxt["x"] < 768:
            break
        game.wait(0.1)
    game.shot("complete")
    game.down(nxt["x"], nxt["y"])
    game.up()
    game.wait(6.5)
    game.shot("level_selection")
    scene = game.tree()["scene"]
    missing = [m for m in game.send("log")["missing"] if "V5" in str(m)]
    game.send("quit")
    print("\n".join(game.shots))
    problems = []
    if len(played) != len(STEPS):
        problems.append("%d steps played, not %d" % (len(played), len(STEPS)))
    if kills != 10:
        problems.append("%d germs popped in the close-up, not 10" % kills)
    if missing:
        problems.append("pictures or sounds missing: %s" % missing)
    if scene != "LevelScreen":
        problems.append("ended in %s, not level selection" % scene)
    if problems:
        sys.exit("road: " + "; ".join(problems))


if __name__ == "__main__":
    main()
