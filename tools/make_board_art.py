#!/usr/bin/python3
"""Makes the pictures of the game screen's side parts, its effects and the level complete window.

Everything is drawn here from simple shapes (smooth shapes at four times the size, then scaled
down) and a small pixel font of its own. Run it from anywhere; it writes under assets/textures/:

    /usr/bin/python3 tools/make_board_art.py          # writes the files
    /usr/bin/python3 tools/make_board_art.py --check  # fails when a file differs from what it draws

Colour table (swatches 40 x 40, four to a row with 2-pixel gaps):
  tilesets/color                   the white swatch that is tinted with a puzzle colour
  tilesets/basenumbers20white      30 rows of 40 x 20: white colour numbers, row 0 shows 1
  tilesets/frame, tilesets/complete   the selected swatch's frame, a finished colour's tick
  gui/gamescreen/colortableback    190 x 276: the panel behind a 166 x 252 table
Navigator, fill button, hint:
  gui/gamescreen/tableback, tablepoint   the navigator's frame and its point
  gui/gamescreen/fillbtn           120 x 240: four 60-pixel rows (normal, over, down, disabled)
  gui/windows/hint                 940 x 118: the fly-in hint's bubble
Messages and effects:
  loc/levelcompletetext, loc/timeisover, loc/timebonus   the board's message images
  effect/adot_alpha                a soft white dot
  effect/particle_lightning        19 frames of 20 x 20, side by side: a spark
  rings/ringyellow, ringblue, ringgreen, effect/rings/ringwhite   burst rings
Level complete window:
  gui/levelcomplete/back           760 x 600: the window
  gui/levelcomplete/frameback[big|big15], frame[big|big15]   behind and around the picture
  gui/levelcomplete/starshape, star   an empty star slot and an earned star
"""

import math
import os
import sys

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEXTURES = os.path.join(ROOT, "assets", "textures")
SS = 4  # supersampling factor

WHITE = (255, 255, 255, 255)
INK = (34, 40, 58, 255)
PAPER = (246, 240, 226, 255)
EDGE = (150, 132, 104, 255)

# A 5 x 7 pixel font: the capitals and digits the pictures need.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    " ": ["00000"] * 7,
}


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def rounded(w, h, radius, fill, outline=None, width=0):
    img = canvas(w, h)
    ImageDraw.Draw(img).rounded_rectangle(
        [0, 0, w * SS - 1, h * SS - 1], radius=radius * SS, fill=fill, outline=outline, width=width * SS)
    return finish(img, w, h)


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale


def draw_text(img, text, left, top, scale, colour):
    for n, char in enumerate(text):
        for gy, line in enumerate(GLYPHS[char]):
            for gx, mark in enumerate(line):
                if mark == "1":
                    x = left + (n * 6 + gx) * scale
                    y = top + gy * scale
                    for dy in range(scale):
                        for dx in range(scale):
                            img.putpixel((x + dx, y + dy), colour)


# ---- colour table ----

def swatch():
    return rounded(40, 40, 6, WHITE, (168, 168, 168, 255), 1)


def number_strip():
    img = Image.new("RGBA", (40, 20 * 30), (255, 255, 255, 0))
    for row in range(30):
        text = str(row + 1)
        left = (40 - text_width(text, 2)) // 2
        draw_text(img, text, left, row * 20 + 3, 2, WHITE)
    return img


def swatch_frame():
    img = canvas(40, 40)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 40 * SS - 1, 40 * SS - 1], radius=6 * SS, outline=INK, width=3 * SS)
    d.rounded_rectangle([3 * SS, 3 * SS, 37 * SS - 1, 37 * SS - 1], radius=4 * SS, outline=(255, 214, 64, 255),
                        width=SS)
    return finish(img, 40, 40)


def tick(size, colour, line):
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    points = [(0.22 * size, 0.52 * size), (0.42 * size, 0.72 * size), (0.8 * size, 0.28 * size)]
    scaled = [(x * SS, y * SS) for x, y in points]
    d.line(scaled, fill=WHITE, width=(line + 2) * SS, joint="curve")
    d.line(scaled, fill=colour, width=line * SS, joint="curve")
    return finish(img, size, size)


def complete_mark():
    veil = rounded(40, 40, 6, (255, 255, 255, 110))
    return Image.alpha_composite(veil, tick(40, (40, 150, 60, 255), 4))


def table_back():
    return rounded(190, 276, 14, PAPER, EDGE, 2)


# ---- navigator, fill button, hint ----

def navigator_back():
    img = rounded(96, 72, 6, (60, 66, 86, 255))
    inner = rounded(88, 64, 4, (214, 222, 236, 255))
    img.alpha_composite(inner, (4, 4))
    return img


def navigator_point():
    img = canvas(12, 12)
    ImageDraw.Draw(img).ellipse([0, 0, 12 * SS - 1, 12 * SS - 1], fill=(220, 50, 50, 255), outline=WHITE,
                                width=2 * SS)
    return finish(img, 12, 12)


def bucket(colour):
    img = canvas(60, 60)
    d = ImageDraw.Draw(img)
    body = [(16, 22), (44, 22), (40, 50), (20, 50)]
    d.polygon([(x * SS, y * SS) for x, y in body], fill=colour)
    d.arc([16 * SS, 8 * SS, 44 * SS, 34 * SS], 180, 360, fill=colour, width=3 * SS)
    d.ellipse([44 * SS, 36 * SS, 52 * SS, 48 * SS], fill=colour)
    return finish(img, 60, 60)


def fill_button():
    sheet = Image.new("RGBA", (120, 240), (0, 0, 0, 0))
    states = [((70, 130, 200, 255), WHITE), ((98, 158, 228, 255), WHITE), ((48, 98, 160, 255), (220, 230, 240, 255)),
              ((150, 150, 156, 255), (210, 210, 214, 255))]
    for row, (fill, ink) in enumerate(states):
        face = rounded(120, 60, 12, fill, INK, 2)
        face.alpha_composite(bucket(ink), (30, 0))
        sheet.alpha_composite(face, (0, row * 60))
    return sheet


def hint_bubble():
    # Dark, because the hint's label draws in the font's own white; as wide as the picture's
    # view (940), which it stands in, so it covers none of the side panel's controls.
    return rounded(940, 118, 24, (36, 42, 60, 224), (255, 226, 150, 255), 3)


# ---- messages and effects ----

def message(text, fill):
    scale = 8
    w = text_width(text, scale) + 40
    h = 7 * scale + 40
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw_text(shadow, text, 20, 20, scale, INK)
    # A dark rim around the letters: the shadow shifted every way.
    for dx in range(-4, 5, 2):
        for dy in range(-4, 5, 2):
            img.alpha_composite(shadow, (max(0, dx), max(0, dy)), (max(0, -dx), max(0, -dy)))
    draw_text(img, text, 20, 20, scale, fill)
    return img


def soft_dot(size):
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / c
            a = max(0.0, 1.0 - r) ** 1.5
            img.putpixel((x, y), (255, 255, 255, int(round(a * 255))))
    return img


def lightning():
    frames = 19
    img = canvas(20 * frames, 20)
    d = ImageDraw.Draw(img)
    state = 12345
    for f in range(frames):
        points = []
        for i in range(5):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            jitter = (state >> 16) % 9 - 4
            points.append(((f * 20 + 10 + jitter) * SS, (2 + i * 4) * SS))
        d.line(points, fill=(255, 255, 255, 120), width=4 * SS, joint="curve")
        d.line(points, fill=WHITE, width=SS + SS // 2, joint="curve")
    return finish(img, 20 * frames, 20)


def ring(colour):
    img = canvas(128, 128)
    d = ImageDraw.Draw(img)
    soft = colour[:3] + (90,)
    d.ellipse([4 * SS, 4 * SS, 124 * SS - 1, 124 * SS - 1], outline=soft, width=10 * SS)
    d.ellipse([8 * SS, 8 * SS, 120 * SS - 1, 120 * SS - 1], outline=colour, width=4 * SS)
    return finish(img, 128, 128)


# ---- level complete window ----

def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append(((cx + r * math.cos(a)) * SS, (cy + r * math.sin(a)) * SS))
    return points


def star(fill, outline):
    img = canvas(64, 64)
    d = ImageDraw.Draw(img)
    d.polygon(star_points(32, 34, 30, 12), fill=outline)
    d.polygon(star_points(32, 34, 25, 10), fill=fill)
    return finish(img, 64, 64)


def window_back():
    img = rounded(760, 600, 26, PAPER, EDGE, 4)
    band = rounded(720, 64, 18, (255, 226, 150, 255))
    img.alpha_composite(band, (20, 20))
    return img


def picture_back(w, h):
    return rounded(w, h, 8, (255, 255, 255, 255))


def picture_frame(w, h):
    img = canvas(w, h)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=10 * SS, outline=(132, 92, 52, 255),
                                          width=8 * SS)
    return finish(img, w, h)


def outputs():
    files = {
        "tilesets/color.png": swatch(),
        "tilesets/basenumbers20white.png": number_strip(),
        "tilesets/frame.png": swatch_frame(),
        "tilesets/complete.png": complete_mark(),
        "gui/gamescreen/colortableback.png": table_back(),
        "gui/gamescreen/tableback.png": navigator_back(),
        "gui/gamescreen/tablepoint.png": navigator_point(),
        "gui/gamescreen/fillbtn.png": fill_button(),
        "gui/windows/hint.png": hint_bubble(),
        "loc/levelcompletetext.png": message("LEVEL COMPLETE", (255, 206, 64, 255)),
        "loc/timeisover.png": message("TIME IS OVER", (235, 80, 70, 255)),
        "loc/timebonus.png": message("TIME BONUS", (120, 210, 110, 255)),
        "effect/adot_alpha.png": soft_dot(32),
        "effect/particle_lightning.png": lightning(),
        "rings/ringyellow.png": ring((255, 214, 64, 255)),
        "rings/ringblue.png": ring((90, 160, 255, 255)),
        "rings/ringgreen.png": ring((110, 220, 110, 255)),
        "effect/rings/ringwhite.png": ring(WHITE),
        "gui/levelcomplete/back.png": window_back(),
        "gui/levelcomplete/starshape.png": star((200, 194, 180, 255), (150, 140, 124, 255)),
        "gui/levelcomplete/star.png": star((255, 210, 60, 255), (190, 120, 20, 255)),
    }
    # The picture's area per size class: normal, big, big15.
    for suffix, (w, h) in (("", (300, 300)), ("big", (340, 340)), ("big15", (380, 380))):
        files["gui/levelcomplete/frameback%s.png" % suffix] = picture_back(w, h)
        files["gui/levelcomplete/frame%s.png" % suffix] = picture_frame(w + 16, h + 16)
    return files


def same(path, image):
    try:
        with Image.open(path) as stored:
            stored.load()
            return stored.mode == image.mode and stored.size == image.size and \
                list(stored.getdata()) == list(image.getdata())
    except OSError:
        return False


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, image in sorted(outputs().items()):
        path = os.path.join(TEXTURES, relative)
        if check:
            if not same(path, image):
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        image.save(path, optimize=True)
    if stale:
        sys.exit("out of date (run tools/make_board_art.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
