#!/usr/bin/env python3
"""Turns a scene command script into plain control-driver commands for shots.sh.

Touches in a script are written in the running scene layer's own coordinates (the positions the scene code
uses), so one script serves every screen: on a tall screen (--phone) they are mapped through the layer's
scale the way the game lays it out. A coordinate may be a small sum using B and T, the tall-screen offsets
of the top-bar buttons and of the trays (120 on a tall screen, else 0): `950+B`, `100-T/2`. Besides the
driver's own commands a script may use:

  @layer fit|centre      how the layers of the following scenes are laid out on a tall screen: `fit` for
                         the scenes that fit the banner (bottom edge at y 100, scale 0.8 less the banner's
                         share), `centre` for the loading screen and the ad prompt (0.8 about the middle)
  @include FILE          the commands of FILE (relative to this script's folder)
  @tap X Y               down and up at (X, Y)
  @slide X Y [N]         the finger slides from where it is to (X, Y) in N moves (12), as a hand does
  @wiggle [N]            N small moves about where the finger is (4)
  @rub N                 N rubbing moves about where the finger is
  up                     (without a point) lifts the finger where it is

usage: expand.py SCRIPT [game arguments...]   (writes the commands to standard output)
"""
import os
import sys


class Layout:
    def __init__(self, args):
        self.phone = "--phone" in args
        self.banner = 0
        self.height = 1024.0
        for i, a in enumerate(args[:-1]):
            if a == "--banner":
                self.banner = int(args[i + 1])
            elif a == "--size":
                self.height = float(args[i + 1].lower().split("x")[1])
        self.mode = "fit"

    def value(self, text):
        """A coordinate: a number or a small sum of numbers, B and T."""
        if not all(c in "0123456789.+-*/() BT" for c in text):
            raise ValueError(text)
        offset = 120 if self.phone else 0
        return float(eval(text, {"__builtins__": {}}, {"B": offset, "T": offset}))

    def world(self, x, y):
        if not self.phone:
            return x, y
        if self.mode == "centre":
            return x, 512 + (y - 512) * 0.8
        return x, 100 + y * (0.8 - self.banner / self.height)


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Expander:
    def __init__(self, layout):
        self.layout = layout
        self.finger = (0.0, 0.0)  # in layer coordinates
        self.out = []

    def touch(self, kind, x, y):
        self.finger = (x, y)
        wx, wy = self.layout.world(x, y)
        self.out.append("%s %s %s" % (kind, fmt(wx), fmt(wy)))

    def run(self, path, depth=0):
        if depth > 8:
            sys.exit("expand: includes nest too deep at %s" % path)
        with open(path) as f:
            lines = f.read().splitlines()
        for number, raw in enumerate(lines, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            word, *rest = line.split()
            try:
                self.command(path, depth, word, rest, line)
            except (ValueError, IndexError, SyntaxError, NameError, TypeError, ZeroDivisionError):
                sys.exit("expand: %s:%d: cannot read '%s'" % (path, number, line))

    def command(self, path, depth, word, rest, line):
        if word == "@layer":
            if rest[0] not in ("fit", "centre"):
                raise ValueError(rest[0])
            self.layout.mode = rest[0]
        elif word == "@include":
            self.run(os.path.join(os.path.dirname(path), rest[0]), depth + 1)
        elif word == "@tap":
            x, y = self.layout.value(rest[0]), self.layout.value(rest[1])
            self.touch("down", x, y)
            self.touch("up", x, y)
        elif word == "@slide":
            x, y = self.layout.value(rest[0]), self.layout.value(rest[1])
            n = int(rest[2]) if len(rest) > 2 else 12
            fx, fy = self.finger
            for i in range(1, n + 1):
                t = i / n
                self.touch("move", fx + (x - fx) * t, fy + (y - fy) * t)
            self.finger = (x, y)
        elif word in ("@wiggle", "@rub"):
            n = int(rest[0]) if rest else 4
            cx, cy = self.finger
            for i in range(n):
                s = 6.0 if i % 2 == 0 else -6.0
                dy = (3.0 if i % 4 < 2 else -3.0) if word == "@wiggle" else -s * 0.5
                self.touch("move", cx + s, cy + dy)
            self.finger = (cx, cy)
        elif word in ("down", "move", "up") and len(rest) == 2:
            self.touch(word, self.layout.value(rest[0]), self.layout.value(rest[1]))
        elif word == "up" and not rest:
            self.touch("up", *self.finger)
        elif word.startswith("@"):
            raise ValueError(word)
        else:
            self.out.append(line)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    e = Expander(Layout(sys.argv[2:]))
    e.run(sys.argv[1])
    print("\n".join(e.out))


if __name__ == "__main__":
    main()
