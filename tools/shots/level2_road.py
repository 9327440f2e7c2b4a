#!/usr/bin/env python3
"""Level 2's whole road through the control driver, with screenshots of every step and of the close-up:

    level2_road.py BINARY OUTDIR [game arguments...]      e.g. --seed 3 --phone --banner 90 --size 720x1280

Plays level2.cmd (title, level selection, level 2 up to its close-up), then shoots the falling germs as a
child does, tapping on the lowest one in the open part of the screen, until the close-up has closed, then
plays level2_end.cmd (the rest of the level, the next button and the way back to level selection).
Touches of the scripts are mapped for the game arguments by expand.py. Prints the pictures written; fails
unless ten germs popped, nothing of the level was missing and the road ended at level selection.
"""
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expand  # noqa: E402

GERM = re.compile(r"QRV_120521_V2Germ[1-5]\.png$")
KILL_SOUND = "QRV_120521_V2GermKillSnd.mp3"


class Game:
    def __init__(self, binary, args, out):
        self.proc = subprocess.Popen([binary, "--headless", "--control", *args], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.out = out
        self.shots = []

    def send(self, line):
        if line.startswith("shot "):
            name = line.split(None, 1)[1]
            path = name if os.path.isabs(name) else os.path.join(self.out, name)
            line = "shot " + path
            self.shots.append(path)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            sys.exit("road: '%s' refused: %s" % (line, answer))
        return answer

    def script(self, name, args):
        e = expand.Expander(expand.Layout(args))
        e.run(os.path.join(HERE, name))
        for line in e.out:
            self.send(line)


def close_up(game, layout, limit=90.0):
    """Taps the germs until the close-up has opened and closed again; gives up after `limit` s of play."""
    low = layout.world(384, 320)[1]
    high = layout.world(384, 880)[1]
    played, opened, shots_taken, kills_seen = 0.0, False, 0, 0
    while played < limit:
        tree = game.send("tree")["nodes"]
        back = next((n for n in tree if n["image"] == "QRV_120521_V2MiniBG.png"), None)
        layer = next((n for n in tree if back and n["id"] == back["parent"]), None)
        scale = layer["scale"][0] if layer else 0
        opened |= scale == 1
        if opened and scale == 0:
            return
        kills = sum(1 for n in tree if GERM.search(n["image"] or "") and n["opacity"] == 253)
        if kills >= 3 and kills_seen < 3:
            game.send("shot " + os.path.join(game.out, "level2_25_germs_hit.png"))
        kills_seen = kills
        germs = [n for n in tree if GERM.search(n["image"] or "") and n["opacity"] == 255 and n["shown"]
                 and low <= n["y"] <= high]
        if scale == 1 and germs:
            target = min(germs, key=lambda n: n["y"])
            game.send("down %.1f %.1f" % (target["x"], target["y"]))
            game.send("up %.1f %.1f" % (target["x"], target["y"]))
            shots_taken += 1
            if shots_taken == 2:
                game.send("shot " + os.path.join(game.out, "level2_24_shooting.png"))
            game.send("wait 0.2")
            played += 0.2
        else:
            game.send("wait 0.05")
            played += 0.05
    sys.exit("road: the close-up did not end")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    binary, out, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    game = Game(binary, args, out)
    game.script("level2.cmd", args)
    game.send("log")
    close_up(game, expand.Layout(args))
    kills = sum(1 for a in game.send("log")["audio"] if a.get("op") == "play" and a.get("file") == KILL_SOUND)
    game.script("level2_end.cmd", args)
    scene = game.send("tree")["scene"]
    missing = [m for m in game.send("log")["missing"] if "V2" in str(m)]
    game.send("quit")
    print("\n".join(game.shots))
    problems = []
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
