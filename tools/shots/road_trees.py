"""A level's road through the real program with a node tree in place of each picture its script takes:

    trees = road_trees.play(BINARY, "level3.cmd", NAME, [game arguments...], missing=[])

Runs the script (expanded for the game arguments by expand.py) headless under the control driver with
--seed 4, each `shot FILE` replaced by a `tree`, and returns the trees by the pictures' names. Exits with
a message when a command is refused or answers are missing. With `missing`, the assets that failed to load
along the road are added to that list. `Checks(name, trees)` gives the look-ups the
level road tests share.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expand  # noqa: E402


def play(binary, script, name, args, missing=None):
    e = expand.Expander(expand.Layout(args))
    e.run(os.path.join(HERE, script))
    commands, labels = [], []
    for line in e.out:
        if line.startswith("shot "):
            labels.append(line.split(None, 1)[1])
            line = "tree"
        commands.append(line)
    commands += ["log", "quit"]
    out = subprocess.run([binary, "--headless", "--control", "--seed", "4", *args], input="\n".join(commands) + "\n",
                         capture_output=True, text=True).stdout
    answers = [json.loads(line) for line in out.splitlines()]
    if len(answers) != len(commands):
        sys.exit(f"{name}: {len(answers)} answers to {len(commands)} commands")
    for c, a in zip(commands, answers):
        if not a.get("ok"):
            sys.exit(f"{name}: '{c}' refused: {a}")
    if missing is not None:
        missing.extend(answers[-2]["missing"])
    return dict(zip(labels, [a for c, a in zip(commands, answers) if c == "tree"]))


class Checks:
    def __init__(self, name, trees):
        self.name, self.trees = name, trees

    def shown(self, label, image):
        return [n for n in self.trees[label]["nodes"] if n["image"] == image and n["shown"]]

    def check(self, label, cond, what):
        if not cond:
            sys.exit(f"{self.name}: at {label}: {what}")


SCREENS = (("plain", []), ("tall", ["--phone", "--banner", "90", "--size", "720x1280"]))
