#!/usr/bin/python3
"""Makes the pictures of the decoration kinds in the main menu's room, under
assets/textures/mainmenu/kinds/ (the room itself is written by tools/make_mainmenu_room.py).

  cloud_a.png, cloud_b.png  two soft cloud bands that scroll in the sky ("cloud" layers)
  glow.png                  a warm glow behind the title's star that flickers ("light_obj")
  wheel.png                 a colour wheel in four frames of 48x48, one turn of a segment ("cadrobj")
  tile_red.png, tile_blue.png  a mosaic cell and the same cell in blue, morphed into each other
                            ("morph_obj")
  stripes.png               a 40x40 tile of diagonal paint stripes that repeats seamlessly, scrolled
                            through its texture window ("uvspin_obj")
  burst.png                 a soft white burst that flashes when the menu opens ("blending_obj")

    /usr/bin/python3 tools/make_scenekinds_art.py          # writes the files
    /usr/bin/python3 tools/make_scenekinds_art.py --check  # fails when a file is out of date
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetwriter  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDER = os.path.join(ROOT, "assets", "textures", "mainmenu", "kinds")

# Drawn at four times the size and scaled down, for smooth edges.
SS = 4
PAINT = [(229, 85, 96), (250, 200, 70), (110, 200, 120), (90, 170, 230), (170, 120, 220), (245, 150, 70),
         (240, 120, 170), (80, 200, 200)]


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def s(*values):
    return [v * SS for v in values]


def cloud(w, h, puffs):
    """Soft white puffs along a band, blurred, kept off the edges."""
    img = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    for (cx, cy, rx, ry) in puffs:
        d.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=150)
    mask = mask.filter(ImageFilter.GaussianBlur(4))
    img.putalpha(mask)
    return img


def glow():
    size = 96
    img = Image.new("RGBA", (size, size), (255, 230, 140, 0))
    px = img.load()
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            a = max(0.0, 1.0 - r)
            px[x, y] = (255, 230, 140, int(round(200 * a * a)))
    return img


def wheel():
    """Four frames of an eight-segment wheel, each turned by a quarter of a segment."""
    sheet = Image.new("RGBA", (48 * 4, 48), (0, 0, 0, 0))
    for frame in range(4):
        img = canvas(48, 48)
        d = ImageDraw.Draw(img)
        start = frame * 45.0 / 4
        for i, colour in enumerate(PAINT):
            a0 = start + i * 45.0
            d.pieslice(s(3, 3, 45, 45), a0, a0 + 45.0, fill=colour + (255,))
        d.ellipse(s(3, 3, 45, 45), outline=(60, 50, 40, 255), width=2 * SS)
        d.ellipse(s(19, 19, 29, 29), fill=(250, 245, 230, 255), outline=(60, 50, 40, 255), width=SS)
        sheet.paste(finish(img, 48, 48), (48 * frame, 0))
    return sheet


def tile(colour):
    img = canvas(40, 40)
    d = ImageDraw.Draw(img)
    dark = tuple(int(c * 0.7) for c in colour) + (255,)
    d.rounded_rectangle(s(2, 3, 38, 38), radius=5 * SS, fill=dark)
    d.rounded_rectangle(s(2, 2, 38, 36), radius=5 * SS, fill=colour + (255,))
    d.rounded_rectangle(s(8, 6, 24, 10), radius=2 * SS, fill=(255, 255, 255, 150))
    return finish(img, 40, 40)


def stripes():
    """Diagonal stripes whose period (20) divides the tile, so copies join without a seam."""
    img = Image.new("RGBA", (40, 40))
    px = img.load()
    colours = [PAINT[0], PAINT[1], PAINT[3], PAINT[2]]
    for y in range(40):
        for x in range(40):
            band = ((x + y) % 40) // 10
            px[x, y] = colours[band] + (255,)
    return img


def burst():
    size = 64
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    px = img.load()
    for y in range(size):
        for x in range(size):
            dx = x + 0.5 - size / 2
            dy = y + 0.5 - size / 2
            r = math.hypot(dx, dy) / (size / 2)
            rays = 0.5 + 0.5 * math.cos(8 * math.atan2(dy, dx))
            a = max(0.0, 1.0 - r) * (0.45 + 0.55 * rays)
            px[x, y] = (255, 255, 255, int(round(230 * min(1.0, a * 1.4))))
    return img


PICTURES = {
    "cloud_a": lambda: cloud(256, 64, [(40, 36, 34, 18), (86, 28, 44, 22), (140, 34, 40, 20), (196, 38, 36, 16),
                                       (226, 42, 22, 12)]),
    "cloud_b": lambda: cloud(192, 48, [(34, 28, 26, 12), (80, 22, 36, 16), (128, 26, 30, 14), (164, 30, 20, 10)]),
    "glow": glow,
    "wheel": wheel,
    "tile_red": lambda: tile(PAINT[0]),
    "tile_blue": lambda: tile(PAINT[3]),
    "stripes": stripes,
    "burst": burst,
}


def main():
    for name, make in PICTURES.items():
        assetwriter.save_image(make(), os.path.join(FOLDER, name + ".png"), "textures/mainmenu/kinds/%s.png" % name)
    assetwriter.finish("make_scenekinds_art.py")


if __name__ == "__main__":
    main()
