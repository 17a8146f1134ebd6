#!/usr/bin/python3
"""Makes the pictures of the game's dialogs: options, pause, more games, game menu, quit
confirmation, help book and its page illustrations, player selection.

Everything is drawn here from simple shapes (at four times the size, then scaled down for
smooth edges). Run it from anywhere; it writes under assets/ of this checkout:

    /usr/bin/python3 tools/make_dialog_windows_art.py          # writes the pictures
    /usr/bin/python3 tools/make_dialog_windows_art.py --check  # fails when a file differs

Pictures:
  textures/gui/dialogs/options      620 x 500 panel of "ui/options.xml"
  textures/gui/dialogs/gamemenu     720 x 640 panel of "ui/gamemenu.xml"
  textures/gui/dialogs/quitgame     520 x 300 panel of "ui/quitgame.xml"
  textures/gui/dialogs/selectuser   700 x 600 panel of "ui/selectuser.xml"
  textures/gui/dialogs/help         960 x 660 the open book of "ui/help.xml"
  textures/gui/dialogs/pause        1366 x 768 the dimmed screen of "ui/pause.xml"
  textures/gui/dialogs/moregames    1366 x 768 the screen of "ui/moregames.xml"
  textures/gui/dialogs/checkbox     40 x 160: four 40-pixel rows (normal, over, ticked, disabled)
  textures/gui/dialogs/pageprev     60 x 240: four 60-pixel rows of a left arrow button
  textures/gui/dialogs/pagenext     60 x 240: the same, pointing right
  textures/help/cells, drag, fill, zoom, stars   320 x 320 page illustrations of "help.xml"
  textures/help/paintanim           640 x 160: four 160 x 160 frames of a cell being painted
"""

import math
import os

import assetwriter
from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
SS = 4  # supersampling factor

INK = (24, 28, 40, 255)
GOLD = (214, 178, 92, 255)
PAPER = (250, 244, 228)
PALETTE = [(232, 72, 64), (250, 190, 60), (80, 170, 90), (70, 130, 220), (150, 90, 190)]

def save(img, name):
    assetwriter.save_image(img, os.path.join(ASSETS, name + ".png"), name + ".png")

def vertical_gradient(w, h, top, bottom, alpha=255):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (alpha,))
    return img

def rounded_mask(w, h, radius):
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=255)
    return mask

def panel(w, h, top=(48, 66, 102), bottom=(22, 30, 52), title_band=True):
    """A rounded dialog panel with a gold rim and a light band behind the title."""
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    big.paste(vertical_gradient(w * SS, h * SS, top, bottom), (0, 0), rounded_mask(w * SS, h * SS, 28 * SS))
    if title_band:
        band = Image.new("RGBA", big.size, (0, 0, 0, 0))
        ImageDraw.Draw(band).rounded_rectangle(
            [16 * SS, 14 * SS, (w - 16) * SS, 70 * SS], radius=14 * SS, fill=(255, 255, 255, 30)
        )
        big = Image.alpha_composite(big, band)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle([2 * SS, 2 * SS, (w - 2) * SS - 1, (h - 2) * SS - 1], radius=27 * SS, outline=GOLD, width=4 * SS)
    d.rounded_rectangle(
        [10 * SS, 10 * SS, (w - 10) * SS - 1, (h - 10) * SS - 1], radius=20 * SS, outline=GOLD[:3] + (90,), width=SS
    )
    return big

def finish(big, w, h):
    return big.resize((w, h), Image.LANCZOS)

def number_glyph(n, size):
    """The game's own number n + 1 (the digit of textures/tilesets/basenumbers20, made by
    make_levels.py), tinted as the game tints it for colour n (black on a light colour, white on
    a dark one) and scaled as the game shows it on a cell of the given size (26 at zoom 1), at
    the supersampled size."""
    strip = Image.open(os.path.join(ASSETS, "textures/tilesets/basenumbers20.png")).convert("RGBA")
    glyph = strip.crop((0, n * 20, 40, n * 20 + 20))
    r, g, b = PALETTE[n]
    if (min(r, g, b) + max(r, g, b)) / 255.0 * 0.5 > 0.5:
        black = Image.new("RGBA", glyph.size, (0, 0, 0, 255))
        black.putalpha(glyph.getchannel("A"))
        glyph = black
    scale = size / 26.0 * SS
    return glyph.resize((int(round(40 * scale)), int(round(20 * scale))), Image.NEAREST)


def cell_grid(big, d, x0, y0, cols, rows, size, numbers, painted, outline=(120, 120, 130, 255)):
    """Draws a small paint-by-number grid: painted cells filled, the others white with their
    number as the game draws it."""
    for r in range(rows):
        for c in range(cols):
            n = numbers[r][c]
            x, y = x0 + c * size, y0 + r * size
            box = [x * SS, y * SS, (x + size) * SS - 1, (y + size) * SS - 1]
            fill = PALETTE[n] + (255,) if painted[r][c] else (255, 255, 255, 255)
            d.rectangle(box, fill=fill, outline=outline, width=SS)
            if not painted[r][c]:
                glyph = number_glyph(n, size)
                # Placed as the game places it: the 40 x 20 box centred on the cell.
                left = int(round((x + size / 2) * SS - glyph.width / 2))
                top = int(round((y + size / 2) * SS - (20 * size / 26.0 * SS) / 2))
                big.alpha_composite(glyph, (left, top))

HEART = [
    "0110110",
    "1111111",
    "1111111",
    "0111110",
    "0011100",
    "0001000",
]


def heart_numbers():
    # Colour 0 is the heart's red, colour 1 the background's yellow.
    return [[0 if ch == "1" else 1 for ch in row] for row in HEART]


# ---- panels ----

def make_panels():
    save(finish(panel(620, 500), 620, 500), "textures/gui/dialogs/options")
    save(finish(panel(720, 640), 720, 640), "textures/gui/dialogs/gamemenu")
    save(finish(panel(520, 300), 520, 300), "textures/gui/dialogs/quitgame")
    save(finish(panel(700, 600), 700, 600), "textures/gui/dialogs/selectuser")

    # The help book: two cream pages on a leather cover.
    w, h = 960, 660
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    big.paste(vertical_gradient(w * SS, h * SS, (120, 60, 40), (70, 32, 22)), (0, 0), rounded_mask(w * SS, h * SS, 30 * SS))
    d = ImageDraw.Draw(big)
    for left in (True, False):
        x0 = 30 if left else w // 2 + 4
        x1 = w // 2 - 4 if left else w - 30
        d.rounded_rectangle([x0 * SS, 26 * SS, x1 * SS, (h - 86) * SS], radius=12 * SS, fill=PAPER + (255,))
    d.line([(w // 2 * SS, 26 * SS), (w // 2 * SS, (h - 86) * SS)], fill=(170, 150, 120, 255), width=3 * SS)
    d.rounded_rectangle([2 * SS, 2 * SS, (w - 2) * SS - 1, (h - 2) * SS - 1], radius=29 * SS, outline=GOLD, width=4 * SS)
    save(finish(big, w, h), "textures/gui/dialogs/help")

    # Pause: the whole screen dimmed, with a panel in the middle.
    w, h = 1366, 768
    img = Image.new("RGBA", (w, h), (8, 10, 18, 170))
    p = finish(panel(560, 260), 560, 260)
    img.alpha_composite(p, ((w - 560) // 2, (h - 260) // 2))
    save(img, "textures/gui/dialogs/pause")

    # More games: a calm screen with a panel.
    img = vertical_gradient(w, h, (36, 70, 110), (14, 24, 44))
    p = finish(panel(760, 420), 760, 420)
    img.alpha_composite(p, ((w - 760) // 2, (h - 420) // 2 - 40))
    save(img, "textures/gui/dialogs/moregames")

# ---- small controls ----

def make_checkbox():
    rows = []
    for state in range(4):
        img = Image.new("RGBA", (40 * SS, 40 * SS), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        fill = {0: (245, 245, 250), 1: (255, 250, 220), 2: (230, 240, 255), 3: (170, 172, 178)}[state]
        d.rounded_rectangle([3 * SS, 3 * SS, 37 * SS, 37 * SS], radius=7 * SS, fill=fill + (255,), outline=INK, width=3 * SS)
        if state == 2:
            d.line([(10 * SS, 21 * SS), (17 * SS, 29 * SS), (31 * SS, 11 * SS)], fill=(30, 140, 60, 255), width=5 * SS,
                   joint="curve")
        rows.append(img)
    sheet = Image.new("RGBA", (40 * SS, 160 * SS), (0, 0, 0, 0))
    for i, row in enumerate(rows):
        sheet.paste(row, (0, i * 40 * SS))
    save(finish(sheet, 40, 160), "textures/gui/dialogs/checkbox")

def make_page_buttons():
    for name, right in (("pageprev", False), ("pagenext", True)):
        sheet = Image.new("RGBA", (60 * SS, 240 * SS), (0, 0, 0, 0))
        for state in range(4):
            top = {0: (92, 160, 235), 1: (128, 190, 250), 2: (40, 92, 176), 3: (176, 180, 188)}[state]
            img = Image.new("RGBA", (60 * SS, 60 * SS), (0, 0, 0, 0))
            d = ImageDraw.Draw(img)
            d.ellipse([4 * SS, 4 * SS, 56 * SS, 56 * SS], fill=top + (255,), outline=INK, width=3 * SS)
            pts = [(22, 16), (42, 30), (22, 44)] if right else [(38, 16), (18, 30), (38, 44)]
            d.polygon([(x * SS, y * SS) for x, y in pts], fill=(255, 255, 255, 255))
            sheet.paste(img, (0, state * 60 * SS))
        save(finish(sheet, 60, 240), "textures/gui/dialogs/" + name)

# ---- help illustrations ----

def illustration():
    big = Image.new("RGBA", (320 * SS, 320 * SS), (0, 0, 0, 0))
    return big, ImageDraw.Draw(big)

def make_help_pictures():
    numbers = heart_numbers()

    # Cells: half of the heart painted, the rest showing its numbers.
    big, d = illustration()
    painted = [[c < 3 for c in range(7)] for _ in range(6)]
    cell_grid(big, d, 20, 40, 7, 6, 40, numbers, painted)
    save(finish(big, 320, 320), "textures/help/cells")

    # Drag: a row being painted with a pointer trail.
    big, d = illustration()
    painted = [[r < 2 or (r == 2 and c < 5) for c in range(7)] for r in range(6)]
    cell_grid(big, d, 20, 40, 7, 6, 40, numbers, painted)
    d.line([(40 * SS, 140 * SS), (230 * SS, 140 * SS)], fill=(255, 255, 255, 200), width=6 * SS)
    d.polygon([(x * SS, y * SS) for x, y in [(228, 128), (228, 168), (238, 158), (246, 174), (252, 171), (245, 156),
                                              (258, 156)]], fill=(255, 255, 255, 255), outline=INK)
    save(finish(big, 320, 320), "textures/help/drag")

    # Fill: the whole background filled at once, the fill button charged beside it.
    big, d = illustration()
    painted = [[numbers[r][c] == 1 for c in range(7)] for r in range(6)]
    cell_grid(big, d, 20, 20, 7, 6, 40, numbers, painted)
    d.rounded_rectangle([90 * SS, 270 * SS, 230 * SS, 306 * SS], radius=10 * SS, fill=(60, 190, 110, 255), outline=INK,
                        width=3 * SS)
    d.rectangle([100 * SS, 280 * SS, 220 * SS, 296 * SS], fill=(200, 255, 210, 255))
    save(finish(big, 320, 320), "textures/help/fill")

    # Zoom: a small picture inside a magnifier.
    big, d = illustration()
    cell_grid(big, d, 60, 60, 7, 6, 24, numbers, [[True] * 7 for _ in range(6)])
    d.ellipse([150 * SS, 120 * SS, 290 * SS, 260 * SS], fill=(255, 255, 255, 110), outline=INK, width=6 * SS)
    d.line([(270 * SS, 240 * SS), (310 * SS, 300 * SS)], fill=INK, width=14 * SS)
    save(finish(big, 320, 320), "textures/help/zoom")

    # Stars: three gold stars over a finished picture.
    big, d = illustration()
    cell_grid(big, d, 76, 150, 7, 6, 24, numbers, [[True] * 7 for _ in range(6)])

    for i, cx in enumerate((70, 160, 250)):
        cy = 80 if i == 1 else 96
        pts = []
        for k in range(10):
            rad = 44 if k % 2 == 0 else 19
            a = -math.pi / 2 + k * math.pi / 5
            pts.append(((cx + rad * math.cos(a)) * SS, (cy + rad * math.sin(a)) * SS))
        d.polygon(pts, fill=(255, 204, 40, 255), outline=(150, 90, 0, 255))
    save(finish(big, 320, 320), "textures/help/stars")

    # Four frames of one cell taking its colour: outline, a quarter, half, full.
    sheet = Image.new("RGBA", (640 * SS, 160 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(sheet)
    for f in range(4):
        x0 = f * 160 + 20
        d.rectangle([x0 * SS, 20 * SS, (x0 + 120) * SS, 140 * SS], fill=(255, 255, 255, 255), outline=INK, width=3 * SS)
        height = 120 * f // 3
        if height:
            d.rectangle([x0 * SS + 3 * SS, (140 - height) * SS, (x0 + 120) * SS - 3 * SS, 140 * SS - 3 * SS],
                        fill=PALETTE[3] + (255,))
    save(finish(sheet, 640, 160), "textures/help/paintanim")

if __name__ == "__main__":
    make_panels()
    make_checkbox()
    make_page_buttons()
    make_help_pictures()
    assetwriter.finish("make_dialog_windows_art.py")
