#!/usr/bin/python3
"""Makes the sample animation and particle data under assets/textures/.

  textures/fx/particles/dot.png     a 32x32 soft white dot
  textures/fx/particles/sparks.png  two 32x32 white sparks side by side (a star and a ring)
  textures/fx/particles/*.ini       particle-system descriptions (section "Default")
  textures/anim/spinner.png         a frame sheet: 8 frames of 32x32 in one 256x32 row
  textures/anim/starburst.ini       a sprite animation description (section "Main")

INI files are written with CR LF line ends: the INI reader ends lines only there.

    /usr/bin/python3 tools/make_anim_assets.py          # writes the files
    /usr/bin/python3 tools/make_anim_assets.py --check  # fails when a file is out of date
"""

import io
import math
import os
import sys

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")


def soft_dot(size, radius):
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / radius
            a = max(0.0, 1.0 - d) ** 1.5
            img.putpixel((x, y), (255, 255, 255, int(round(a * 255))))
    return img


def star(size):
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            dx, dy = abs(x - c), abs(y - c)
            # Four thin rays and a bright core.
            ray = max(0.0, 1.0 - min(dx, dy) / 2.0) * max(0.0, 1.0 - max(dx, dy) / c)
            core = max(0.0, 1.0 - math.hypot(dx, dy) / 5.0)
            a = min(1.0, ray + core)
            img.putpixel((x, y), (255, 255, 255, int(round(a * 255))))
    return img


def ring(size):
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = abs(math.hypot(x - c, y - c) - 9.0)
            a = max(0.0, 1.0 - d / 2.5)
            img.putpixel((x, y), (255, 255, 255, int(round(a * 255))))
    return img


def sparks():
    img = Image.new("RGBA", (64, 32), (255, 255, 255, 0))
    img.paste(star(32), (0, 0))
    img.paste(ring(32), (32, 0))
    return img


def spinner():
    """Eight frames of a dot going once round a faint circle, frame i at angle i x 45 degrees."""
    img = Image.new("RGBA", (256, 32), (0, 0, 0, 0))
    for frame in range(8):
        angle = frame * math.pi / 4.0
        cx, cy = 15.5 + 10.0 * math.sin(angle), 15.5 - 10.0 * math.cos(angle)
        for y in range(32):
            for x in range(32):
                track = max(0.0, 1.0 - abs(math.hypot(x - 15.5, y - 15.5) - 10.0) / 1.5) * 0.25
                dot = max(0.0, 1.0 - math.hypot(x - cx, y - cy) / 5.0)
                a = min(1.0, track + dot)
                shade = int(round(120 + 135 * dot))
                img.putpixel((frame * 32 + x, y), (shade, shade, 255, int(round(a * 255))))
    return img


def ini(lines):
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


PARTICLES = "textures/fx/particles/"

FILES = {
    PARTICLES + "dot.png": lambda: soft_dot(32, 15.5),
    PARTICLES + "sparks.png": sparks,
    "textures/anim/spinner.png": spinner,
    # Golden sparks twinkling in an ellipse, for ever.
    PARTICLES + "sparkle.ini": lambda: ini([
        "; golden sparks twinkling inside an ellipse",
        "[Default]",
        "ImageFile=" + PARTICLES + "sparks",
        "nEmission=40",
        "fLifetime=-1",
        "fParticleLifeMin=0.6",
        "fParticleLifeMax=1.2",
        "fDirection=0",
        "fSpread=6.28",
        "fSpeedMin=0.2",
        "fSpeedMax=0.8",
        "fSizeStart=0.7",
        "fSizeEnd=0.1",
        "fSizeVar=0.5",
        "fSpinStart=0",
        "fSpinEnd=200",
        "colColorStartR=1",
        "colColorStartG=0.85",
        "colColorStartB=0.35",
        "colColorStartA=1",
        "colColorEndR=1",
        "colColorEndG=1",
        "colColorEndB=1",
        "colColorEndA=0",
        "fColorVar=0.3",
        "fAlphaVar=0.2",
        "iDrawMode=1",
        "TextureRect0=0,0,32,32",
        "TextureRect1=32,0,32,32",
        "bUseRandomRect=1",
        "SrcAreaType=2",
        "SrcAreaSizeX=60",
        "SrcAreaSizeY=30",
    ]),
    # Soft grey puffs drifting up and growing.
    PARTICLES + "smoke.ini": lambda: ini([
        "; soft puffs rising from a point",
        "[Default]",
        "ImageFile=" + PARTICLES + "dot",
        "nEmission=12",
        "fParticleLifeMin=1.5",
        "fParticleLifeMax=2.5",
        "fDirection=0",
        "fSpread=0.6",
        "fSpeedMin=0.3",
        "fSpeedMax=0.6",
        "fGravityMin=-0.4",
        "fGravityMax=-0.2",
        "fSizeStart=0.5",
        "fSizeEnd=2",
        "fSizeVar=0.2",
        "colColorStartR=0.8",
        "colColorStartG=0.8",
        "colColorStartB=0.85",
        "colColorStartA=0.6",
        "colColorEndR=0.6",
        "colColorEndG=0.6",
        "colColorEndB=0.65",
        "colColorEndA=0",
        "fColorVar=0.1",
        "fAlphaVar=0.1",
        "iDrawMode=0",
    ]),
    # One short burst of dots that fall back under gravity.
    PARTICLES + "burst.ini": lambda: ini([
        "; a short burst that falls back",
        "[Default]",
        "ImageFile=" + PARTICLES + "dot",
        "nEmission=400",
        "fLifetime=0.15",
        "fParticleLifeMin=0.8",
        "fParticleLifeMax=1.4",
        "fDirection=0",
        "fSpread=2.4",
        "fSpeedMin=2",
        "fSpeedMax=5",
        "fGravityMin=6",
        "fGravityMax=9",
        "fRadialAccelMin=-1",
        "fRadialAccelMax=0",
        "fSizeStart=0.4",
        "fSizeEnd=0.2",
        "colColorStartR=0.4",
        "colColorStartG=0.8",
        "colColorStartB=1",
        "colColorStartA=1",
        "colColorEndR=1",
        "colColorEndG=1",
        "colColorEndB=1",
        "colColorEndA=0",
        "iDrawMode=1",
        "SrcAreaType=0",
    ]),
    # The sprite animation of a finished level: the spinner's frames, gold fading out.
    "textures/anim/starburst.ini": lambda: ini([
        "; the spinner sheet played once round, tinted from gold to clear",
        "[Main]",
        "Sprite=Spinner",
        "X=0",
        "Y=0",
        "Frames=0,1,2,3,4,5,6,7",
        "FrameDelay=60",
        "Scale=1.5",
        "NeverEnding=1",
        "DrawAdditive=1",
        "StartColor=FFFFD040",
        "EndColor=00FFFFFF",
        "ColorDelay=480",
        "StartFrame=0",
        "[Spinner]",
        "; the frames are the cells of textures/anim/spinner.png, the sheet its owner loads",
    ]),
}


def encode(value):
    if isinstance(value, Image.Image):
        out = io.BytesIO()
        value.save(out, "PNG", optimize=False)
        return out.getvalue()
    return value


def same(path, value):
    if not os.path.exists(path):
        return False
    if isinstance(value, Image.Image):
        with Image.open(path) as old:
            return old.mode == value.mode and old.size == value.size and old.tobytes() == value.tobytes()
    with open(path, "rb") as f:
        return f.read() == value


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, make in sorted(FILES.items()):
        path = os.path.join(ASSETS, name)
        value = make()
        if check:
            if not same(path, value):
                stale.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(encode(value))
    if stale:
        sys.exit("out of date (run tools/make_anim_assets.py): " + ", ".join(stale))
    if not check:
        print("wrote %d files under assets/textures/" % len(FILES))


if __name__ == "__main__":
    main()
