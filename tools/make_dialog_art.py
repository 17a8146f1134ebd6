#!/usr/bin/python3
"""Makes the picture of the message boxes' dialog panel.

Drawn here from simple shapes (at four times the size, then scaled down for smooth edges).
Run it from anywhere; it writes under assets/ of this checkout:

    /usr/bin/python3 tools/make_dialog_art.py

Pictures:
  textures/gui/dialog   500 x 300: a rounded panel with a title band, the message boxes'
                        background ("ui/mbok.xml", "ui/mbokcancel.xml")
"""

import os

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
SS = 4  # supersampling factor


def vertical_gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return img


def make_dialog():
    w, h = 500, 300
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    mask = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=28 * SS, fill=255)
    big.paste(vertical_gradient(w * SS, h * SS, (44, 62, 96), (22, 30, 52)), (0, 0), mask)
    # No title band: most message boxes have no caption, and an empty band would show.
    d = ImageDraw.Draw(big)
    d.rounded_rectangle(
        [2 * SS, 2 * SS, (w - 2) * SS - 1, (h - 2) * SS - 1], radius=27 * SS, outline=(214, 178, 92, 255), width=4 * SS
    )
    d.rounded_rectangle(
        [10 * SS, 10 * SS, (w - 10) * SS - 1, (h - 10) * SS - 1], radius=20 * SS, outline=(214, 178, 92, 90), width=SS
    )
    img = big.resize((w, h), Image.LANCZOS)
    path = os.path.join(ASSETS, "textures", "gui", "dialog.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


if __name__ == "__main__":
    make_dialog()
