#!/usr/bin/env python3
"""The game's particle effects, written as particle-designer property lists.

    particles.py OUT_DIR                      writes every NAME.plist into OUT_DIR (unchanged ones
                                              are left alone)
    particles.py --preview OUT.png NAME T...  simulates NAME and draws it at the times T (seconds);
                                              needs the textures already rendered into OUT.png's folder

Angles are degrees counter-clockwise from +x (90 is up), gravity is an acceleration in design units
per second squared (y up), colours run from 0 to 1, sizes are in design units. The emitter sits at
the particle node's position: every file keeps sourcePosition at (0, 0). Emission rate is
maxParticles / particleLifespan.
"""

import base64
import math
import os
import random
import subprocess
import sys

SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE = 770, 771, 1

DEFAULTS = {
    "maxParticles": 50, "angle": 90, "angleVariance": 0, "duration": -1,
    "blendFuncSource": SRC_ALPHA, "blendFuncDestination": ONE_MINUS_SRC_ALPHA,
    "startColorRed": 1, "startColorGreen": 1, "startColorBlue": 1, "startColorAlpha": 1,
    "startColorVarianceRed": 0, "startColorVarianceGreen": 0, "startColorVarianceBlue": 0,
    "startColorVarianceAlpha": 0,
    "finishColorRed": 1, "finishColorGreen": 1, "finishColorBlue": 1, "finishColorAlpha": 0,
    "finishColorVarianceRed": 0, "finishColorVarianceGreen": 0, "finishColorVarianceBlue": 0,
    "finishColorVarianceAlpha": 0,
    "startParticleSize": 32, "startParticleSizeVariance": 0,
    "finishParticleSize": 32, "finishParticleSizeVariance": 0,
    "sourcePositionx": 0, "sourcePositiony": 0,
    "sourcePositionVariancex": 0, "sourcePositionVariancey": 0,
    "rotationStart": 0, "rotationStartVariance": 0, "rotationEnd": 0, "rotationEndVariance": 0,
    "emitterType": 0, "gravityx": 0, "gravityy": 0, "speed": 100, "speedVariance": 0,
    "radialAcceleration": 0, "radialAccelVariance": 0,
    "tangentialAcceleration": 0, "tangentialAccelVariance": 0, "rotationIsDir": 0,
    "maxRadius": 0, "maxRadiusVariance": 0, "minRadius": 0, "minRadiusVariance": 0,
    "rotatePerSecond": 0, "rotatePerSecondVariance": 0,
    "particleLifespan": 1, "particleLifespanVariance": 0,
    "textureFileName": "Particle_Circle.png",
}


def colours(prefix, rgba, var=(0, 0, 0, 0)):
    names = ("Red", "Green", "Blue", "Alpha")
    out = {f"{prefix}Color{n}": v for n, v in zip(names, rgba)}
    out.update({f"{prefix}ColorVariance{n}": v for n, v in zip(names, var)})
    return out


# Bright, mixed party colours: each channel drawn around its middle, so most come out vivid.
PARTY = ((0.62, 0.58, 0.62, 1), (0.38, 0.42, 0.38, 0))

EFFECTS = {
    # The reward burst: golden stars pop out in a ring, spin, drop a little and fade.
    "EventParticle1": dict(
        maxParticles=40, angle=90, angleVariance=180, duration=0.4,
        **colours("start", (1, 0.86, 0.35, 1), (0, 0.14, 0.35, 0)),
        **colours("finish", (1, 0.6, 0.3, 0.4), (0, 0.2, 0.2, 0)),
        startParticleSize=40, startParticleSizeVariance=10,
        finishParticleSize=12, finishParticleSizeVariance=5,
        sourcePositionVariancex=10, sourcePositionVariancey=10,
        rotationStart=0, rotationStartVariance=180, rotationEnd=200, rotationEndVariance=160,
        gravityy=-200, speed=260, speedVariance=50, radialAcceleration=-260, radialAccelVariance=40,
        particleLifespan=0.65, particleLifespanVariance=0.15,
        textureFileName="Particle_Star.png"),
    # The other reward burst: a swirl of confetti in party colours.
    "EventParticle2": dict(
        maxParticles=56, angle=90, angleVariance=180, duration=0.35,
        **colours("start", *PARTY),
        **colours("finish", PARTY[0][:3] + (0.35,), PARTY[1]),
        startParticleSize=26, startParticleSizeVariance=6,
        finishParticleSize=16, finishParticleSizeVariance=4,
        sourcePositionVariancex=8, sourcePositionVariancey=8,
        rotationStart=0, rotationStartVariance=180, rotationEnd=540, rotationEndVariance=200,
        gravityy=-260, speed=270, speedVariance=60, radialAcceleration=-260, radialAccelVariance=40,
        tangentialAcceleration=140, tangentialAccelVariance=120,
        particleLifespan=0.75, particleLifespanVariance=0.2,
        textureFileName="Particle_Confetti.png"),
    # Level complete: confetti shoots up from the middle of the screen to the top, spreads over
    # the whole width and flutters down for a few seconds.
    "FullSComp": dict(
        maxParticles=400, angle=90, angleVariance=42, duration=2.0,
        **colours("start", *PARTY),
        **colours("finish", PARTY[0][:3] + (0.45,), PARTY[1]),
        startParticleSize=42, startParticleSizeVariance=12,
        finishParticleSize=34, finishParticleSizeVariance=10,
        sourcePositionVariancex=200, sourcePositionVariancey=20,
        rotationStart=0, rotationStartVariance=180, rotationEnd=900, rotationEndVariance=360,
        gravityy=-250, speed=520, speedVariance=150, radialAcceleration=-25, radialAccelVariance=15,
        tangentialAcceleration=0, tangentialAccelVariance=60,
        particleLifespan=4.0, particleLifespanVariance=0.8,
        textureFileName="Particle_Confetti.png"),
    # Level 2: the rash spray's mist while it works, a cool blue-white cone out of the nozzle, up-left.
    "QRV_120521_V2SpreyPar": dict(
        maxParticles=60, angle=127, angleVariance=14, duration=-1,
        **colours("start", (0.85, 0.95, 1, 0.8), (0.1, 0.05, 0, 0.1)),
        **colours("finish", (0.75, 0.9, 1, 0)),
        startParticleSize=16, startParticleSizeVariance=6,
        finishParticleSize=44, finishParticleSizeVariance=10,
        speed=220, speedVariance=40, gravityy=-40,
        particleLifespan=0.45, particleLifespanVariance=0.1,
        textureFileName="Particle_Circle.png"),
    # Level 2's close-up: red blood cells drifting slowly down through the wound, from above the top edge.
    # They stay inside the close-up's rim (x 18..750 inside its white line): a cell is up to 76 across,
    # starts at most 230 off the centre and leans at most 4 degrees, which over the whole fall
    # (about 1400 units) drifts it under 100 sideways.
    "WQ_020120_V4_MiniBloodCell": dict(
        maxParticles=24, angle=270, angleVariance=4, duration=-1,
        **colours("start", (0.95, 0.35, 0.4, 0.9), (0.05, 0.08, 0.08, 0.1)),
        **colours("finish", (0.9, 0.3, 0.38, 0.8), (0.05, 0.05, 0.05, 0.1)),
        startParticleSize=56, startParticleSizeVariance=16,
        finishParticleSize=60, finishParticleSizeVariance=16,
        sourcePositionVariancex=230, sourcePositionVariancey=10,
        rotationStart=0, rotationStartVariance=180, rotationEnd=90, rotationEndVariance=90,
        speed=150, speedVariance=40,
        particleLifespan=9.0, particleLifespanVariance=1.5,
        textureFileName="Particle_BloodCell.png"),
    # The shower's water: a fan of fine drops falling from the head.
    "QRV_120521_V4ShowerPar": dict(
        maxParticles=120, angle=270, angleVariance=10, duration=-1,
        **colours("start", (0.7, 0.88, 1, 0.9), (0.05, 0.05, 0, 0.1)),
        **colours("finish", (0.8, 0.92, 1, 0.2)),
        startParticleSize=12, startParticleSizeVariance=4,
        finishParticleSize=8, finishParticleSizeVariance=3,
        sourcePositionVariancex=34, sourcePositionVariancey=2,
        gravityy=-700, speed=260, speedVariance=60,
        particleLifespan=0.45, particleLifespanVariance=0.1),
    # The second spray: a pale green mist blown to the right.
    "QRV_120521_V4SpreyPar2": dict(
        maxParticles=60, angle=0, angleVariance=14, duration=1,
        **colours("start", (0.75, 1, 0.7, 0.85), (0.05, 0, 0.1, 0.1)),
        **colours("finish", (0.8, 1, 0.75, 0)),
        startParticleSize=14, startParticleSizeVariance=6,
        finishParticleSize=34, finishParticleSizeVariance=10,
        gravityy=-40, speed=220, speedVariance=50,
        particleLifespan=0.6, particleLifespanVariance=0.15),
    # Level 2's glass-cut spray uses this one too.
    # The first spray: a fine mist blown to the left from the nozzle.
    "QRV_120521_V4SpreyPar": dict(
        maxParticles=60, angle=180, angleVariance=14, duration=1,
        **colours("start", (0.85, 0.97, 1, 0.85), (0.1, 0.03, 0, 0.1)),
        **colours("finish", (0.85, 0.97, 1, 0)),
        startParticleSize=14, startParticleSizeVariance=6,
        finishParticleSize=34, finishParticleSizeVariance=10,
        gravityy=-40, speed=220, speedVariance=50,
        particleLifespan=0.6, particleLifespanVariance=0.15),
    # Level 3: a fine mist from the spray bottle's nozzle, down and to the left onto the leg.
    "QRV_120521_V3_waterSprayP": dict(
        maxParticles=60, angle=235, angleVariance=18, duration=-1,
        **colours("start", (0.75, 0.9, 1, 0.9), (0.1, 0.05, 0, 0.1)),
        **colours("finish", (0.75, 0.9, 1, 0), (0, 0, 0, 0)),
        startParticleSize=16, startParticleSizeVariance=6, finishParticleSize=6, finishParticleSizeVariance=3,
        sourcePositionVariancex=4, sourcePositionVariancey=4,
        gravityy=-120, speed=220, speedVariance=50, particleLifespan=0.45, particleLifespanVariance=0.1),
    # Level 3: drops running down the wet leg.
    "QRV_120521_V3_waterDropsP": dict(
        maxParticles=24, angle=270, angleVariance=10, duration=-1,
        **colours("start", (0.75, 0.9, 1, 0.95), (0, 0, 0, 0.05)),
        **colours("finish", (0.75, 0.9, 1, 0), (0, 0, 0, 0)),
        startParticleSize=14, startParticleSizeVariance=4, finishParticleSize=10, finishParticleSizeVariance=3,
        sourcePositionVariancex=120, sourcePositionVariancey=220,
        gravityy=-90, speed=20, speedVariance=10, particleLifespan=1.6, particleLifespanVariance=0.4),
    # Level 3: little hairs flying off the trimmer's blades.
    "QRV_120521_V3_TrimmerP": dict(
        maxParticles=40, angle=90, angleVariance=70, duration=-1,
        **colours("start", (0.35, 0.23, 0.16, 1), (0.05, 0.05, 0.05, 0)),
        **colours("finish", (0.35, 0.23, 0.16, 0), (0, 0, 0, 0)),
        startParticleSize=8, startParticleSizeVariance=3, finishParticleSize=6,
        sourcePositionVariancex=30, sourcePositionVariancey=4,
        rotationStart=0, rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
        gravityy=-600, speed=200, speedVariance=60, particleLifespan=0.6, particleLifespanVariance=0.15,
        textureFileName="Particle_Confetti.png"),
    # Level 3: the laser's beam, a stream of warm light from the head to its spot 185 to the right,
    # which sparkles.
    "QRV_120521_V3LesarP": dict(
        maxParticles=60, angle=9, angleVariance=1.5, duration=-1,
        blendFuncDestination=ONE,
        **colours("start", (1, 0.45, 0.4, 1), (0, 0.1, 0.1, 0)),
        **colours("finish", (1, 0.85, 0.4, 0.6), (0, 0.1, 0.1, 0)),
        startParticleSize=12, startParticleSizeVariance=3, finishParticleSize=26, finishParticleSizeVariance=8,
        speed=370, speedVariance=10, particleLifespan=0.5, particleLifespanVariance=0.02),
}


def plist(values):
    rows = []
    for key in DEFAULTS:
        v = values.get(key, DEFAULTS[key])
        if isinstance(v, str):
            rows.append(f"\t<key>{key}</key>\n\t<string>{v}</string>")
        else:
            rows.append(f"\t<key>{key}</key>\n\t<real>{v:g}</real>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n' + "\n".join(rows) + "\n</dict>\n</plist>\n")


def write_all(out):
    os.makedirs(out, exist_ok=True)
    for name, values in EFFECTS.items():
        unknown = set(values) - set(DEFAULTS)
        if unknown:
            raise SystemExit(f"{name}: unknown keys {sorted(unknown)}")
        path = os.path.join(out, name + ".plist")
        text = plist(values)
        if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
            continue
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
        print(f"{name}.plist")


# ---------------------------------------------------------------------------------------------
# Preview: a plain gravity-mode simulation, enough to judge size, spread and timing by eye.


def simulate(values, times, seed=1, dt=1 / 60):
    c = dict(DEFAULTS, **values)
    rnd = random.Random(seed)

    def var(base, v):
        return base + v * (rnd.random() * 2 - 1)

    rate = c["maxParticles"] / c["particleLifespan"]
    alive, acc, t, shots = [], 0.0, 0.0, {}
    want = sorted(times)
    while want:
        if c["duration"] < 0 or t < c["duration"]:
            acc += rate * dt
            while acc >= 1 and len(alive) < c["maxParticles"]:
                acc -= 1
                life = max(0.01, var(c["particleLifespan"], c["particleLifespanVariance"]))
                a = math.radians(var(c["angle"], c["angleVariance"]))
                sp = var(c["speed"], c["speedVariance"])
                col0 = [min(1, max(0, var(c[f"startColor{n}"], c[f"startColorVariance{n}"])))
                        for n in ("Red", "Green", "Blue", "Alpha")]
                col1 = [min(1, max(0, var(c[f"finishColor{n}"], c[f"finishColorVariance{n}"])))
                        for n in ("Red", "Green", "Blue", "Alpha")]
                alive.append(dict(
                    x=var(0, c["sourcePositionVariancex"]), y=var(0, c["sourcePositionVariancey"]),
                    vx=math.cos(a) * sp, vy=math.sin(a) * sp, life=life, age=0.0,
                    s0=max(0, var(c["startParticleSize"], c["startParticleSizeVariance"])),
                    s1=max(0, var(c["finishParticleSize"], c["finishParticleSizeVariance"])),
                    r0=var(c["rotationStart"], c["rotationStartVariance"]),
                    r1=var(c["rotationEnd"], c["rotationEndVariance"]),
                    ra=var(c["radialAcceleration"], c["radialAccelVariance"]),
                    ta=var(c["tangentialAcceleration"], c["tangentialAccelVariance"]),
                    c0=col0, c1=col1))
        for p in alive:
            d = math.hypot(p["x"], p["y"]) or 1
            nx, ny = p["x"] / d, p["y"] / d
            ax = c["gravityx"] + nx * p["ra"] - ny * p["ta"]
            ay = c["gravityy"] + ny * p["ra"] + nx * p["ta"]
            p["vx"] += ax * dt
            p["vy"] += ay * dt
            p["x"] += p["vx"] * dt
            p["y"] += p["vy"] * dt
            p["age"] += dt
        alive = [p for p in alive if p["age"] < p["life"]]
        t += dt
        while want and t >= want[0] - 1e-9:
            shots[want.pop(0)] = [dict(p) for p in alive]
    return shots


def preview(out_png, name, times):
    values = dict(DEFAULTS, **EFFECTS[name])
    tex = os.path.join(os.path.dirname(os.path.abspath(out_png)), values["textureFileName"])
    uri = "data:image/png;base64," + base64.b64encode(open(tex, "rb").read()).decode()
    full = name == "FullSComp"
    cw, ch = (768, 1024) if full else (400, 400)
    ox, oy = (384, 512) if full else (200, 200)
    k = 0.4 if full else 1.0
    shots = simulate(EFFECTS[name], times)
    body, defs = [], [f'<image id="tex" width="64" height="64" xlink:href="{uri}"/>']
    for i, tm in enumerate(times):
        gx = i * cw * k
        body.append(f'<g transform="translate({gx} 0) scale({k})">'
                    f'<rect width="{cw}" height="{ch}" fill="#CDEFE3" stroke="#8FA3B3"/>'
                    f'<rect x="{ox - 60}" y="{oy - 40}" width="120" height="80" rx="20" fill="#FFD166"/>')
        for j, p in enumerate(shots[tm]):
            f = min(1, p["age"] / p["life"])
            col = [a + (b - a) * f for a, b in zip(p["c0"], p["c1"])]
            size = p["s0"] + (p["s1"] - p["s0"]) * f
            rot = p["r0"] + (p["r1"] - p["r0"]) * f
            fid = f"f{i}_{j}"
            defs.append(f'<filter id="{fid}"><feColorMatrix type="matrix" values="{col[0]:.3f} 0 0 0 0 '
                        f'0 {col[1]:.3f} 0 0 0 0 0 {col[2]:.3f} 0 0 0 0 0 {col[3]:.3f} 0"/></filter>')
            body.append(f'<use xlink:href="#tex" filter="url(#{fid})" transform="translate('
                        f'{ox + p["x"]:.1f} {oy - p["y"]:.1f}) rotate({rot:.1f}) scale({size / 64:.3f}) '
                        f'translate(-32 -32)"/>')
        body.append("</g>")
    W, H = int(cw * k * len(times)), int(ch * k)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{W}" height="{H}"><defs>{"".join(defs)}</defs>{"".join(body)}</svg>')
    with open(out_png + ".svg", "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-o", out_png, out_png + ".svg"], check=True)
    os.remove(out_png + ".svg")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--preview":
        preview(sys.argv[2], sys.argv[3], [float(v) for v in sys.argv[4:]])
    elif len(sys.argv) == 2:
        write_all(sys.argv[1])
    else:
        raise SystemExit(__doc__)
