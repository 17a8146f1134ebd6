#!/usr/bin/python3
"""Makes the pictures of the start-up screens and the main menu's painting mosaics: the splash
logo, the main menu, the level map, the player name dialog and the difficulty dialog, and the
two mosaic descriptions "mainleft.xml" and "mainright.xml".

Everything is drawn here from simple shapes (at four times the size, then scaled down for
smooth edges); the few words drawn into pictures use the DejaVu fonts that the game's bitmap
fonts come from. Run it from anywhere; it writes under assets/ of this checkout:

    /usr/bin/python3 tools/make_screen_art.py
    /usr/bin/python3 tools/make_screen_art.py --check  # fails when a file differs from what it draws

Pictures:
  branding/splash1            640 x 360 the logo card the logos window shows
  textures/menu/back          1366 x 768 the main menu: title, two easels for the mosaics
  textures/menu/c1 .. c9      24 x 24 the mosaic tiles, one per colour
  textures/map/back           1366 x 768 the level map
  textures/map/level          220 x 220 a level box; its 200 x 200 well at (10, 10) holds the
                              thumbnail (the "Prev" box of "ui/map.xml")
  textures/map/frame          220 x 220 the ring drawn over a level box under the pointer
  textures/map/prev, next     64 x 256: four 64-pixel rows (normal, over, down, disabled)
  textures/map/mode           180 x 192: four 48-pixel rows of a mode tab
  textures/gui/windows/username    540 x 300 panel of "ui/username.xml"
  textures/gui/windows/difficulty  720 x 600 panel of "ui/selectdifficultymode.xml"
  textures/gui/windows/smallbutton 150 x 192: four 48-pixel rows
  textures/gui/windows/checkbox    36 x 144: four 36-pixel rows (normal, over, ticked, disabled)
  textures/gui/windows/editfield   320 x 52 the well behind the name field
"""

import os

import assetwriter
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
DEJAVU = "/usr/share/fonts/truetype/dejavu"
SS = 4  # supersampling factor

INK = (24, 28, 40, 255)
GOLD = (214, 178, 92, 255)
PAPER = (250, 244, 228, 255)

# The mosaic colours; a digit n in a mosaic line names tile c<n>.
TILES = {
    1: (226, 70, 64),    # red
    2: (246, 152, 52),   # orange
    3: (250, 206, 64),   # yellow
    4: (96, 182, 88),    # green
    5: (44, 122, 74),    # dark green
    6: (72, 132, 222),   # blue
    7: (244, 244, 250),  # white
    8: (150, 96, 58),    # brown
    9: (238, 128, 182),  # pink
}

# The two mosaics; '.' leaves a gap.
FLOWER = [
    "....99.....",
    "..9911999..",
    ".991111199.",
    ".911333119.",
    ".911333119.",
    ".991111199.",
    "..9911199..",
    "....545....",
    ".44..5..44.",
    ".444.5.444.",
    "..4445444..",
    ".....5.....",
    "..8888888..",
    "...88888...",
]
BOAT = [
    "........33.",
    ".......3333",
    "...7...3333",
    "...77...33.",
    "...777.....",
    "...7777....",
    "...77777...",
    "...7.......",
    ".888888888.",
    "..8888888..",
    "66666666666",
    "6.66.66.66.",
]
MOSAIC_CELL = 24
MOSAIC_SPACE = 2
LEFT_EASEL = (60, 170, 340, 470)   # x, y, w, h
RIGHT_EASEL = (966, 170, 340, 470)


def font(bold, size):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(DEJAVU, name), size)


def save(img, name):
    assetwriter.save_image(img, os.path.join(ASSETS, name + ".png"), name + ".png")


def save_asset_text(name, text):
    assetwriter.save_text(text, os.path.join(ASSETS, name), name)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * SS, h * SS), fill)


def finish(big, w, h):
    return big.resize((w, h), Image.LANCZOS)


def box(x0, y0, x1, y1):
    return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]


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


def panel(w, h, title_band=True):
    """The dialogs' rounded navy panel with a gold rim (the look of the game's other dialogs)."""
    big = canvas(w, h)
    big.paste(vertical_gradient(w * SS, h * SS, (48, 66, 102), (22, 30, 52)), (0, 0),
              rounded_mask(w * SS, h * SS, 28 * SS))
    if title_band:
        band = canvas(w, h)
        ImageDraw.Draw(band).rounded_rectangle(box(16, 14, w - 16, 70), radius=14 * SS, fill=(255, 255, 255, 30))
        big = Image.alpha_composite(big, band)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle(box(2, 2, w - 2, h - 2), radius=27 * SS, outline=GOLD, width=4 * SS)
    d.rounded_rectangle(box(10, 10, w - 10, h - 10), radius=20 * SS, outline=GOLD[:3] + (90,), width=SS)
    return finish(big, w, h)


def text_centred(img, x, y, text, fnt, fill, shadow=None):
    d = ImageDraw.Draw(img)
    if shadow:
        d.text((x + 3, y + 3), text, font=fnt, fill=shadow, anchor="mm")
    d.text((x, y), text, font=fnt, fill=fill, anchor="mm")


# ---- tiles and mosaics ----

def tile(rgb):
    s = MOSAIC_CELL
    big = canvas(s, s)
    d = ImageDraw.Draw(big)
    dark = tuple(max(0, int(c * 0.72)) for c in rgb)
    light = tuple(min(255, int(c + (255 - c) * 0.45)) for c in rgb)
    d.rounded_rectangle(box(0, 0, s, s), radius=4 * SS, fill=dark + (255,))
    d.rounded_rectangle(box(1, 1, s - 2, s - 2), radius=4 * SS, fill=rgb + (255,))
    d.rounded_rectangle(box(3, 3, s - 8, 8), radius=2 * SS, fill=light + (150,))
    return finish(big, s, s)


def make_tiles():
    for n, rgb in TILES.items():
        save(tile(rgb), "textures/menu/c%d" % n)


def mosaic_origin(easel, rows):
    x, y, w, h = easel
    cols = max(len(r) for r in rows)
    step = MOSAIC_CELL + MOSAIC_SPACE
    return x + (w - (cols * step - MOSAIC_SPACE)) // 2, y + (h - (len(rows) * step - MOSAIC_SPACE)) // 2


def write_mosaic(name, rows, easel, comment):
    used = sorted({int(c) for row in rows for c in row if c.isdigit()})
    images = ";".join("textures/menu/c%d" % n for n in range(1, max(used) + 1))
    x, y = mosaic_origin(easel, rows)
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Made by tools/make_screen_art.py: %s. Each digit n of a line is a tile of image n. -->" % comment,
             '<mosaic images="%s" x="%d" y="%d" spacex="%d" spacey="%d"' % (images, x, y, MOSAIC_SPACE, MOSAIC_SPACE),
             '        cellappeartime="0.15" celldelaytime="0.035" picturedelaytime="2.5">']
    for row in rows:
        lines.append('  <line line="%s"/>' % row)
    lines.append("</mosaic>")
    save_asset_text(name, "\n".join(lines) + "\n")


# ---- splash and main menu ----

def make_splash():
    w, h = 640, 360
    big = canvas(w, h)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle(box(0, 0, w, h), radius=30 * SS, fill=PAPER)
    d.rounded_rectangle(box(6, 6, w - 6, h - 6), radius=26 * SS, outline=GOLD, width=3 * SS)
    # A "V" of painted cells, some still waiting for their colour.
    v = ["1.....2", "1.....2", ".3...4.", ".3...4.", "..5.6..", "..5.6..", "...9..."]
    colours = [TILES[1], TILES[2], TILES[3], TILES[6], TILES[4], TILES[9]]
    size, x0, y0 = 26, 60, 88
    k = 0
    for r, row in enumerate(v):
        for c, ch in enumerate(row):
            if ch == ".":
                continue
            x, y = x0 + c * size, y0 + r * size
            fill = colours[k % len(colours)] + (255,)
            k += 1
            if (r + c) % 5 == 4:
                d.rectangle(box(x, y, x + size - 2, y + size - 2), fill=(255, 255, 255, 255),
                            outline=(150, 150, 160, 255), width=SS)
            else:
                d.rectangle(box(x, y, x + size - 2, y + size - 2), fill=fill)
    img = finish(big, w, h)
    text_centred(img, 420, 160, "Vendira", font(True, 72), INK[:3] + (255,))
    text_centred(img, 420, 222, "paint by numbers", font(False, 26), (110, 90, 60, 255))
    save(img, "branding/splash1")


def easel(img, rect):
    x, y, w, h = rect
    big = canvas(w + 40, h + 60)
    d = ImageDraw.Draw(big)
    wood = (132, 86, 52, 255)
    # Legs, then the board.
    d.line([(40 * SS, (h + 10) * SS), (70 * SS, (h + 58) * SS)], fill=wood, width=8 * SS)
    d.line([((w - 10) * SS, (h + 10) * SS), ((w - 40) * SS, (h + 58) * SS)], fill=wood, width=8 * SS)
    d.rounded_rectangle(box(0, 0, w + 20, h + 20), radius=10 * SS, fill=wood)
    d.rectangle(box(10, 10, w + 10, h + 10), fill=PAPER)
    img.alpha_composite(finish(big, w + 40, h + 60), (x - 10, y - 10))


def make_menu_back():
    w, h = 1366, 768
    img = vertical_gradient(w, h, (58, 92, 140), (22, 34, 62))
    # A faint grid of cells over the backdrop.
    grid = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(grid)
    for x in range(0, w, 48):
        d.line([(x, 0), (x, h)], fill=(255, 255, 255, 14))
    for y in range(0, h, 48):
        d.line([(0, y), (w, y)], fill=(255, 255, 255, 14))
    img = Image.alpha_composite(img, grid)
    easel(img, LEFT_EASEL)
    easel(img, RIGHT_EASEL)
    # The title, and the plate behind the player's name.
    text_centred(img, w // 2, 92, "Vendira", font(True, 86), (255, 236, 180, 255), shadow=(0, 0, 0, 120))
    plate = canvas(440, 110)
    ImageDraw.Draw(plate).rounded_rectangle(box(0, 0, 440, 110), radius=18 * SS, fill=(255, 255, 255, 36))
    img.alpha_composite(finish(plate, 440, 110), (w // 2 - 220, 158))
    save(img, "textures/menu/back")


# ---- level map ----

def make_map():
    w, h = 1366, 768
    img = vertical_gradient(w, h, (40, 78, 96), (16, 30, 48))
    band = canvas(w, 90)
    ImageDraw.Draw(band).rectangle(box(0, 0, w, 90), fill=(255, 255, 255, 26))
    img.alpha_composite(finish(band, w, 90), (0, 28))
    save(img, "textures/map/back")

    s = 220
    big = canvas(s, s)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle(box(0, 0, s, s), radius=16 * SS, fill=(238, 228, 206, 255))
    d.rounded_rectangle(box(0, 0, s, s), radius=16 * SS, outline=(150, 120, 80, 255), width=2 * SS)
    d.rectangle(box(9, 9, s - 9, s - 9), fill=(255, 255, 255, 255), outline=(190, 175, 150, 255), width=SS)
    save(finish(big, s, s), "textures/map/level")

    big = canvas(s, s)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle(box(0, 0, s, s), radius=16 * SS, outline=GOLD, width=6 * SS)
    d.rounded_rectangle(box(6, 6, s - 6, s - 6), radius=12 * SS, outline=(255, 236, 170, 160), width=2 * SS)
    save(finish(big, s, s), "textures/map/frame")

    for name, pointing_left in (("prev", True), ("next", False)):
        sheet = Image.new("RGBA", (64, 256), (0, 0, 0, 0))
        for row, (fill, dy) in enumerate([((70, 130, 200), 0), ((100, 160, 230), 0), ((50, 100, 170), 2),
                                          ((130, 130, 140), 0)]):
            big = canvas(64, 64)
            d = ImageDraw.Draw(big)
            d.ellipse(box(4, 4 + dy, 60, 60 + dy), fill=fill + (255,), outline=(20, 30, 50, 255), width=2 * SS)
            pts = [(40, 18), (22, 32), (40, 46)] if pointing_left else [(24, 18), (42, 32), (24, 46)]
            d.polygon([(x * SS, (y + dy) * SS) for x, y in pts], fill=(255, 255, 255, 255))
            sheet.alpha_composite(finish(big, 64, 64), (0, row * 64))
        save(sheet, "textures/map/" + name)

    sheet = Image.new("RGBA", (180, 192), (0, 0, 0, 0))
    for row, fill in enumerate([(214, 178, 92), (236, 204, 124), (190, 150, 70), (96, 104, 120)]):
        big = canvas(180, 48)
        d = ImageDraw.Draw(big)
        d.rounded_rectangle(box(2, 2, 178, 46), radius=14 * SS, fill=fill + (255,), outline=(60, 44, 20, 255),
                            width=2 * SS)
        sheet.alpha_composite(finish(big, 180, 48), (0, row * 48))
    save(sheet, "textures/map/mode")


# ---- dialogs ----

def make_dialogs():
    save(panel(540, 300), "textures/gui/windows/username")
    save(panel(720, 600), "textures/gui/windows/difficulty")

    sheet = Image.new("RGBA", (150, 192), (0, 0, 0, 0))
    for row, (top, bottom) in enumerate([((96, 160, 230), (50, 100, 180)), ((130, 190, 250), (70, 130, 210)),
                                         ((50, 100, 180), (40, 80, 150)), ((150, 150, 160), (110, 110, 120))]):
        big = canvas(150, 48)
        big.paste(vertical_gradient(150 * SS, 48 * SS, top, bottom), (0, 0), rounded_mask(150 * SS, 48 * SS, 14 * SS))
        ImageDraw.Draw(big).rounded_rectangle(box(1, 1, 149, 47), radius=14 * SS, outline=(16, 28, 60, 255),
                                              width=2 * SS)
        sheet.alpha_composite(finish(big, 150, 48), (0, row * 48))
    save(sheet, "textures/gui/windows/smallbutton")

    sheet = Image.new("RGBA", (36, 144), (0, 0, 0, 0))
    for row, (fill, tick) in enumerate([((250, 246, 236), False), ((255, 236, 180), False), ((250, 246, 236), True),
                                        ((150, 150, 160), False)]):
        big = canvas(36, 36)
        d = ImageDraw.Draw(big)
        d.rounded_rectangle(box(3, 3, 33, 33), radius=6 * SS, fill=fill + (255,), outline=GOLD, width=3 * SS)
        if tick:
            d.line([(10 * SS, 18 * SS), (16 * SS, 25 * SS), (27 * SS, 10 * SS)], fill=(40, 130, 70, 255),
                   width=5 * SS, joint="curve")
        sheet.alpha_composite(finish(big, 36, 36), (0, row * 36))
    save(sheet, "textures/gui/windows/checkbox")

    big = canvas(320, 52)
    ImageDraw.Draw(big).rounded_rectangle(box(0, 0, 320, 52), radius=10 * SS, fill=(250, 246, 236, 255),
                                          outline=GOLD, width=3 * SS)
    save(finish(big, 320, 52), "textures/gui/windows/editfield")


def main():
    make_tiles()
    write_mosaic("mainleft.xml", FLOWER, LEFT_EASEL, "a flower in a pot")
    write_mosaic("mainright.xml", BOAT, RIGHT_EASEL, "a sailing boat under the sun")
    make_splash()
    make_menu_back()
    make_map()
    make_dialogs()
    assetwriter.finish("make_screen_art.py")


if __name__ == "__main__":
    main()
