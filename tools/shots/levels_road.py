#!/usr/bin/env python3
"""Every playable level in turn in one run of the real program:

    levels_road.py BINARY [LEVEL...]      (default: all six)

From the title into the first level, each level played to its end by touches, its next button, and from
level selection into the next level, and so on; plain and on a tall screen with a 90 px banner. A level is
its levelN.cmd; a level with a mini-game of falling germs stops its script there (levelN.cmd), has its
germs played as a child does (level 2's close-up: taps on the lowest germ), and goes on with levelN_end.cmd;
level 5 is played as its own road plays it (each armed tool to where its hint points, the gun slid under the
germs).
Catches what one level leaves for the next: the level routed to, a loop still playing when the level ends,
assets that fail to load.
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expand  # noqa: E402
import level2_road  # noqa: E402
import level5_road  # noqa: E402

PLAY = "@tap 239 115"  # the title's play button, where every way in leaves the title
NEXT = "@tap 700 950+B"  # a level's next button
MINI_GAMES = {2: level2_road.close_up}


def wait_for_next(game, layout):
    for _ in range(100):
        nxt = level5_road.find(game.send("tree")["nodes"], "UI_Next.png")
        if nxt and nxt["opacity"] == 255 and nxt["x"] < 768:
            return
        game.send("wait 0.1")
    sys.exit("road: no next button")


def play_level5(game, layout):
    if len(level5_road.play(game)) != len(level5_road.STEPS):
        sys.exit("road: level 5 was not played to its end")
    wait_for_next(game, layout)


def lines(name):
    """A script's lines with its includes in place."""
    result = []
    for line in open(os.path.join(HERE, name)).read().splitlines():
        s = line.strip()
        if s.startswith("@include "):
            result += lines(s.split(None, 1)[1])
        else:
            result.append(line)
    return result


def way_in(n, first):
    """Into level n: from the title for the first level, else from level selection."""
    way = lines(f"to_level{n}.cmd")
    if first:
        return way
    play = next(i for i, l in enumerate(way) if l.strip() == PLAY)
    return ["@layer fit"] + way[play + 1:]


def level_parts(n, first):
    """Level n as scripts to send, with the mini-game (a function) between its two halves where it has one."""
    def script(name):
        out = []
        for line in open(os.path.join(HERE, name)).read().splitlines():
            s = line.strip()
            if s == f"@include to_level{n}.cmd":
                out += way_in(n, first)
            elif s.startswith("@include "):
                out += lines(s.split(None, 1)[1])
            elif not s.startswith("shot "):
                out.append(line)
        return out

    if n == 5:
        return [way_in(5, first), play_level5, [NEXT, "wait 6.5"]]
    if n in MINI_GAMES:
        return [script(f"level{n}.cmd"), MINI_GAMES[n], script(f"level{n}_end.cmd")]
    return [script(f"level{n}.cmd")]


def play(binary, levels, name, args, after_wait=None):
    """Plays the levels in one run; after_wait(game), when given, is called after every wait."""
    with tempfile.TemporaryDirectory() as tmp:
        game = level5_road.Game(binary, ["--seed", "4", *args], tmp)
        game.after_wait = after_wait
        loops = {}  # the loops started and not yet stopped: id -> file

        def heard(log, n):
            if log["missing"]:
                sys.exit(f"{name}: in level {n}, assets that did not load: {log['missing']}")
            for call in log["audio"]:
                if call["op"] == "play" and call.get("loop"):
                    loops[call["id"]] = call["file"]
                elif call["op"] == "stop":
                    loops.pop(call["id"], None)

        layout = expand.Layout(args)
        for i, n in enumerate(levels):
            for part in level_parts(n, i == 0):
                if callable(part):
                    part(game, layout)
                    continue
                # The next button comes after a look at what still plays.
                text = []
                for line in part:
                    if line.strip() == NEXT:
                        text.append("# @look")
                    text.append(line)
                before_next = text.index("# @look") if "# @look" in text else len(text)
                for chunk, last in ((text[:before_next], False), (text[before_next:], True)):
                    path = os.path.join(tmp, "part.cmd")
                    with open(path, "w") as f:
                        f.write("\n".join(chunk) + "\n")
                    e = expand.Expander(expand.Layout(args))
                    e.run(path)
                    if last and chunk:
                        heard(game.send("log"), n)
                        left = sorted(f for f in loops.values() if f != "BG_MUSIC.mp3")
                        if left:
                            sys.exit(f"{name}: level {n} ends with loops still playing: {left}")
                    for line in e.out:
                        game.send(line)
            scene = game.send("tree")["scene"]
            if scene != "LevelScreen":
                sys.exit(f"{name}: after level {n} the scene is {scene}, not level selection")
            heard(game.send("log"), n)
        game.send("quit")
    print(f"{name}: levels {' '.join(map(str, levels))} in one run")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[2])
    binary = sys.argv[1]
    levels = [int(a) for a in sys.argv[2:]] or [1, 2, 3, 4, 5, 6]
    play(binary, levels, "plain", [])
    play(binary, levels, "tall", ["--phone", "--banner", "90", "--size", "720x1280"])


if __name__ == "__main__":
    main()
