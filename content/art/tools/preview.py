#!/usr/bin/env python3
"""Composes whole screens from the built pictures, placed as the scenes place them, to judge them by eye.

    preview.py ASSETS_DIR OUT_DIR [SCENE ...]

Writes OUT_DIR/<scene>.png (768 x 1024). Positions are design units with the origin bottom-left and name the
sprite's anchor (the centre unless given). Pictures that this folder does not make (characters) are drawn as
grey stand-ins so that the layout can still be judged.
"""
import os
import subprocess
import sys
import tempfile

W, H = 768, 1024


class S:
    """One sprite: picture, position, and the few properties the scenes use."""

    def __init__(self, name, x, y, scale=1.0, rot=0.0, opacity=1.0, anchor=(0.5, 0.5), fill=None,
                 stand_in=None, flip=False):
        self.name, self.x, self.y = name, x, y
        self.scale, self.rot, self.opacity, self.anchor = scale, rot, opacity, anchor
        self.fill = fill  # ("v" | "h", fraction) for progress bars
        self.stand_in = stand_in  # (w, h) of a grey box for pictures made elsewhere
        self.flip = flip


def child(parent_name, parent_xy, parent_size, local, name, **kw):
    """A child sprite placed in its parent's own space (parent centred at parent_xy, unscaled)."""
    px = parent_xy[0] - parent_size[0] / 2 + local[0]
    py = parent_xy[1] - parent_size[1] / 2 + local[1]
    return S(name, px, py, **kw)


def scenes(level=3):
    marker = {1: (323, 97), 2: (307, 92), 3: (326, 192), 4: (272, 63), 5: (276, 78), 6: (322, 276)}[level]
    pb = (474, 950)
    return {
        "loading": [
            S("QRV_120521_LSBG", 384, 512),
            S("QRV_120521_LSLoading", 378, 62),
            S("QRV_120521_LSDot", 544, 43), S("QRV_120521_LSDot", 571, 43), S("QRV_120521_LSDot", 598, 43),
            S("QRV_120521_LSLine", 495, 214, fill=("h", 0.6)),
            S("QRV_120521_LSTitle", 396, 570, fill=("v", 0.45), rot=-3),
            S("QRV_120521_LSUTitle", 396, 570, rot=-3),
        ],
        "loading_return": [
            S("QRV_120521_LSBG", 384, 512),
            S("QRV_120521_LSALoading", 378, 62),
            S("QRV_120521_LSDot", 632, 43), S("QRV_120521_LSDot", 659, 43), S("QRV_120521_LSDot", 686, 43),
            S("QRV_120521_LSLine", 495, 214, fill=("h", 0.83)),
            S("QRV_120521_LSTitle", 396, 570, fill=("v", 1.0), rot=4),
            S("QRV_120521_LSUTitle", 396, 570, rot=4),
        ],
        "title": [
            S("QRV_120521_MSBG", 384, 512),
            S("QRV_120521_MS_Char", 432, 117, anchor=(0.5, 0.0), stand_in=(330, 620)),
            S("QRV_120521_MSPlayBtn", 239, 115),
            S("QRV_120521_MSMoreBtn", 65, 250),
            S("QRV_120521_MSSound1", 66, 390),
            S("QRV_120521_MSTitle", 372, 858),
        ],
        "hall_open": [
            S("QRV_120521_LVLBGBck", 384, 512),
            S("QRV_120521_Char", 384, 529, anchor=(0.5, 0.0), stand_in=(140, 360)),
            S("QRV_120521_LVLGlass1", 275 - 180, 849),
            S("QRV_120521_LVLGlass2", 504 + 180, 849),
            S("QRV_120521_LVLBGFrnt", 384, 512),
            S("QRV_120521_LVLBGTable", 384, 512),
            S("UI_Home", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "hall_closed": [
            S("QRV_120521_LVLBGBck", 384, 512),
            S("QRV_120521_LVLLift", 384, 994 + 220),
            S("QRV_120521_LVLGlass1", 275, 849),
            S("QRV_120521_LVLGlass2", 504, 849),
            S("QRV_120521_LVLBGFrnt", 384, 512),
            S("QRV_120521_LVLBGTable", 384, 512),
            S("UI_Home", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "hall_lift": [
            S("QRV_120521_LVLBGBck", 384, 512),
            S("QRV_120521_LVLLift", 384, 994),
            S("QRV_120521_Char", 384, 529, anchor=(0.5, 0.0), stand_in=(140, 360)),
            S("QRV_120521_LVLGlass1", 275 - 300, 849),
            S("QRV_120521_LVLGlass2", 504 + 300, 849),
            S("QRV_120521_LVLBGFrnt", 384, 512),
            S("QRV_120521_LVLBGTable", 384, 512),
            S("UI_Home", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "hall_panel": [
            S("QRV_120521_LVLBGBck", 384, 512),
            S("QRV_120521_LVLGlass1", 275 - 300, 849),
            S("QRV_120521_LVLGlass2", 504 + 300, 849),
            S("QRV_120521_LVLBGFrnt", 384, 512),
            S("QRV_120521_Char", 384, 44, anchor=(0.5, 0.0), stand_in=(200, 520)),
            S("QRV_120521_LVLBGTable", 384, 512),
            S("BlackBg", 384, 512),
            S("QRV_120521_LvlLevel1", 184, 812), S("QRV_120521_LvlLevel2", 584, 812),
            S("QRV_120521_LvlLevel3", 184, 477), S("QRV_120521_LvlLevel4", 584, 477),
            S("QRV_120521_LvlLevel5", 184, 142), S("QRV_120521_LvlLevel6", 584, 142),
            S("UI_Home", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "xray_start": [
            S("QRV_120521_CommnVBG", 384, 512),
            S("QRV_120521_Char", 384, 48, anchor=(0.5, 0.0), stand_in=(300, 760)),
            S("QRV_120521_CommnVUPart", -266, 512),
            S("Indication", 90, 528, anchor=(0.1, 0.9)),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "xray_scanning": [
            S("QRV_120521_CommnVBG", 384, 512),
            S("QRV_120521_Char", 384, 48, anchor=(0.5, 0.0), stand_in=(300, 760)),
            S("QRV_120521_CommnVUPart", 384, 512),
            S(f"QRV_120521_CommonVSkeleton{level}", 386, 486, opacity=0.8),
            S("QRV_120521_CommnVLine", 389, 946 - 300),
            S("QRV_120521_CommnVLine", 389, 36 + 300),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "xray_done": [
            S("QRV_120521_CommnVBG", 384, 512),
            S("QRV_120521_Char", 384, 48, anchor=(0.5, 0.0), stand_in=(300, 760)),
            S("QRV_120521_CommnVUPart", 384, 512),
            S(f"QRV_120521_CommonVSkeleton{level}1", 386, 486),
            S("QRV_120521_CommnVBlackBG", *marker),
            S("QRV_120521_CommnVIndicator", *marker, rot=30),
            S("Indication", *marker, anchor=(0.1, 0.9)),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "adprompt": [
            S("QRV_120521_AdPopupBG", 384, 512),
            S("QRV_120521_AdPopupYesBtn", 144, 100),
            S("QRV_120521_AdPopupNoBtn", 624, 100),
            S("QRV_120521_AdPopupMoreBtn", 384, 100),
            S("QRV_120521_AdPopupText", 384, 250),
        ],
        "level1": [
            S("QRV_120521_V1BG", 384, 512),
            S("QRV_120521_Char", 576, -250, anchor=(0.5, 0.0), stand_in=(420, 1000)),
            S("QRV_120521_V1Tray", 126, 207),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
            S("QRV_120521_V5PBBck", *pb),
            child("", pb, (452, 90), (226, 45), "QRV_120521_V5PBMid", fill=("h", 0.55)),
            child("", pb, (452, 90), (226, 45), "QRV_120521_V5PBFrnt"),
            child("", pb, (452, 90), (43 + 0.55 * 367, 45), "QRV_120521_V5PBBtn", rot=80),
        ],
        "level2": [
            S("QRV_120521_V2BG", 384, 512),
            S("QRV_120521_CommonTray", 578, 225),
            S("QRV_120521_V1Tray", 112, 229),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
        ],
        "level3": [
            S("QRV_120521_V3BG", 384, 512),
            S("QRV_120521_V3BGU", 384, 512),
            S("QRV_120521_CommonTray", 573, 79),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
            S("QRV_120521_V5PBBck", *pb),
            child("", pb, (452, 90), (226, 45), "QRV_120521_V5PBMid", fill=("h", 0.2)),
            child("", pb, (452, 90), (226, 45), "QRV_120521_V5PBFrnt"),
            child("", pb, (452, 90), (43 + 0.2 * 367, 45), "QRV_120521_V5PBBtn"),
        ],
        "level4": [
            S("QRV_120521_V4BG", 384, 512),
            S("QRV_120521_CommonTray", 578, 227),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950), S("UI_Next", 700, 950),
        ],
        "level6": [
            S("QRV_120521_V3BG", 384, 512),
            S("QRV_120521_V3BGU", 384, 512),
            S("QRV_120521_CommonTray", 578, 37),
            S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950),
            S("BlackBg", 384, 512),
        ],
    }


def place(s, assets, tmp, index):
    """Returns the convert arguments that draw sprite s onto the canvas."""
    src = os.path.join(assets, s.name + ".png")
    if s.stand_in or not os.path.exists(src):
        w, h = s.stand_in or (60, 60)
        src = os.path.join(tmp, f"stand{index}.png")
        subprocess.run(["convert", "-size", f"{w}x{h}", "xc:none", "-fill", "#80808080", "-stroke", "#404040",
                        "-draw", f"roundrectangle 1,1 {w - 2},{h - 2} 30,30", src], check=True)
    ident = subprocess.run(["identify", "-format", "%w %h", src], capture_output=True, text=True, check=True)
    w, h = (int(v) for v in ident.stdout.split())
    ops = ["(", src]
    if s.fill:
        kind, f = s.fill
        if kind == "v":
            keep = max(1, round(h * f))
            ops += ["-gravity", "south", "-crop", f"{w}x{keep}+0+0", "+repage", "-background", "none",
                    "-extent", f"{w}x{h}", "-gravity", "northwest"]
        else:
            keep = max(1, round(w * f))
            ops += ["-gravity", "west", "-crop", f"{keep}x{h}+0+0", "+repage", "-background", "none",
                    "-extent", f"{w}x{h}", "-gravity", "northwest"]
    if s.flip:
        ops += ["-flop"]
    sw, sh = w * s.scale, h * s.scale
    if s.scale != 1.0:
        ops += ["-resize", f"{sw:.0f}x{sh:.0f}!"]
    if s.opacity < 1.0:
        ops += ["-alpha", "set", "-channel", "A", "-evaluate", "multiply", f"{s.opacity}", "+channel"]
    ax, ay = s.anchor
    left = s.x - ax * sw
    top = (H - s.y) - (1 - ay) * sh
    if s.rot:
        # rotate about the centre (all rotated sprites here are centre-anchored)
        ops += ["-background", "none", "-rotate", f"{s.rot}"]
        cx, cy = s.x, H - s.y
        ops += [")", "-gravity", "center", "-geometry", f"{cx - W / 2:+.0f}{cy - H / 2:+.0f}", "-composite",
                "-gravity", "northwest"]
        return ops
    ops += [")", "-geometry", f"{left:+.0f}{top:+.0f}", "-composite"]
    return ops


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    assets, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    level = int(os.environ.get("LEVEL", "3"))
    table = scenes(level)
    wanted = sys.argv[3:] or list(table)
    with tempfile.TemporaryDirectory() as tmp:
        for name in wanted:
            cmd = ["convert", "-size", f"{W}x{H}", "xc:black"]
            for i, s in enumerate(table[name]):
                cmd += place(s, assets, tmp, i)
            cmd.append(os.path.join(out, name + ".png"))
            subprocess.run(cmd, check=True)


if __name__ == "__main__":
    main()
