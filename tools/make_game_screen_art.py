#!/usr/bin/python3
"""Makes the game screen's own pictures: the side panel, its buttons and the error slots. (The
colour table, navigator, fill button, hint and messages come from make_board_art.py.)

Everything is drawn here from simple shapes and the DejaVu fonts of Debian's
fonts-dejavu-core package (at four times the size, then scaled down for smooth edges). Run it
from anywhere; it writes under assets/textures/ of this checkout:

    /usr/bin/python3 tools/make_game_screen_art.py          # writes the files
    /usr/bin/python3 tools/make_game_screen_art.py --check  # fails when a file differs

Pictures (button sheets are four rows: normal, over, down, disabled):
  gui/gamescreen/panel              394 x 768: the panel behind the colour table and controls
  gui/gamescreen/menubtn            150 x 200: the menu button (four 50-pixel rows)
  gui/gamescreen/fitbtn             40 x 160: zoom to fit
  gui/gamescreen/colorupbtn         40 x 160: colour table one page up
  gui/gamescreen/colordownbtn       40 x 160: colour table one page down
  gui/gamescreen/errorslot          30 x 30: one allowed mistake
  gui/gamescreen/errorslotchecked   30 x 30: the mark over a used one
"""

import os

import assetwriter
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEXTURES = os.path.join(ROOT, "assets", "textures")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SS = 4

INK = (20, 24, 32, 255)
FACES = [  # top, bottom, border of each button state
    ((92, 160, 235), (38, 88, 170), (18, 44, 96, 255)),
    ((128, 190, 250), (60, 120, 205), (18, 44, 96, 255)),
    ((40, 92, 176), (70, 130, 215), (10, 30, 70, 255)),
    ((176, 180, 188), (128, 132, 140), (90, 92, 98, 255)),
]


def save(img, name):
    assetwriter.save_image(img, os.path.join(TEXTURES, name + ".png"), name)


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return img


def face(w, h, state, icon):
    """One button state at SS times the size; icon(draw, w, h, shift) paints the symbol."""
    top, bottom, border = FACES[state]
    shift = 2 if state == 2 else 0
    W, H = w * SS, h * SS
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    mask = Image.new("L", (W - 4 * SS, H - 4 * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, W - 4 * SS - 1, H - 4 * SS - 1], radius=8 * SS, fill=255)
    img.paste(gradient(W - 4 * SS, H - 4 * SS, top, bottom), (2 * SS, 2 * SS), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2 * SS, 2 * SS, W - 2 * SS - 1, H - 2 * SS - 1], radius=8 * SS, outline=border,
                        width=2 * SS)
    icon(d, W, H, shift * SS)
    return img.resize((w, h), Image.LANCZOS)


def sheet(name, w, h, icon):
    out = Image.new("RGBA", (w, h * 4), (0, 0, 0, 0))
    for state in range(4):
        out.paste(face(w, h, state, icon), (0, state * h))
    save(out, name)


def text_icon(text, size):
    def paint(d, W, H, shift):
        font = ImageFont.truetype(FONT_BOLD, size * SS)
        box = d.textbbox((0, 0), text, font=font)
        x = (W - (box[2] - box[0])) / 2 - box[0]
        y = (H - (box[3] - box[1])) / 2 - box[1] + shift
        d.text((x, y), text, font=font, fill=(255, 255, 255, 255), stroke_width=SS, stroke_fill=INK)

    return paint


def triangle_icon(up):
    def paint(d, W, H, shift):
        cx, cy, r = W / 2, H / 2 + shift, W * 0.26
        pts = [(cx, cy - r), (cx + r, cy + r * 0.7), (cx - r, cy + r * 0.7)] if up else \
              [(cx, cy + r), (cx + r, cy - r * 0.7), (cx - r, cy - r * 0.7)]
        d.polygon(pts, fill=(255, 255, 255, 255), outline=INK)

    return paint


def fit_icon(d, W, H, shift):
    # Four corners pointing outwards: the whole picture in view.
    m, l, w = W * 0.25, W * 0.18, 2 * SS
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x = m if sx == 0 else W - m
        y = (m if sy == 0 else H - m) + shift
        dx = l if sx == 0 else -l
        dy = l if sy == 0 else -l
        d.line([(x, y), (x + dx, y)], fill=(255, 255, 255, 255), width=w * 2)
        d.line([(x, y), (x, y + dy)], fill=(255, 255, 255, 255), width=w * 2)


def make_panel():
    w, h = 394, 768
    img = gradient(w, h, (236, 240, 246), (206, 214, 226))
    d = ImageDraw.Draw(img)
    d.line([(0, 0), (0, h)], fill=(150, 160, 176, 255), width=3)
    save(img, "gui/gamescreen/panel")


def make_error_slots():
    img = Image.new("RGBA", (30 * SS, 30 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([2 * SS, 2 * SS, 28 * SS, 28 * SS], fill=(250, 250, 252, 255), outline=(120, 128, 140, 255),
              width=2 * SS)
    save(img.resize((30, 30), Image.LANCZOS), "gui/gamescreen/errorslot")
    mark = Image.new("RGBA", (30 * SS, 30 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(mark)
    d.line([(8 * SS, 8 * SS), (22 * SS, 22 * SS)], fill=(210, 40, 40, 255), width=4 * SS)
    d.line([(22 * SS, 8 * SS), (8 * SS, 22 * SS)], fill=(210, 40, 40, 255), width=4 * SS)
    save(mark.resize((30, 30), Image.LANCZOS), "gui/gamescreen/errorslotchecked")


def main():
    make_panel()
    sheet("gui/gamescreen/menubtn", 150, 50, text_icon("Menu", 22))
    sheet("gui/gamescreen/fitbtn", 40, 40, fit_icon)
    sheet("gui/gamescreen/colorupbtn", 40, 40, triangle_icon(True))
    sheet("gui/gamescreen/colordownbtn", 40, 40, triangle_icon(False))
    make_error_slots()
    assetwriter.finish("make_game_screen_art.py")


if __name__ == "__main__":
    main()
