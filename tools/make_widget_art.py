#!/usr/bin/python3
"""Makes the widget and cursor pictures of the window framework and "cursors.xml".

Everything is drawn here from simple shapes (at four times the size, then scaled down for
smooth edges). Run it from anywhere; it writes under assets/ of this checkout:

    /usr/bin/python3 tools/make_widget_art.py

Pictures:
  textures/gui/button       200 x 240: four 60-pixel rows (normal, over, down, disabled)
  textures/gui/sliderbar    320 x 30: the slider's track (300 x 20) in clear margins
  textures/gui/sliderthumb  20 x 30: the slider's thumb
  textures/gui/pagedots     32 x 16: two 16 x 16 frames, the ordinary dot and the current one
  textures/gui/arrow        64 x 64: the tutorial's pointing arrow (points right)
  textures/gui/tutorialpanel 420 x 160: the tutorial pop-up's background
  textures/gui/sh1          1366 x 768: the black picture that darkens the screen under pop-ups
  cursors/<name>            32 x 32 cursors "default", "hand", "handspot", "drag", "text";
                            "active" is a 64 x 64 sheet of four 32 x 32 frames
"""

import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
SS = 4  # supersampling factor

INK = (20, 24, 32, 255)
WHITE = (255, 255, 255, 255)


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def scaled(points):
    return [(x * SS, y * SS) for x, y in points]


def save(img, name):
    path = os.path.join(ASSETS, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def vertical_gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return img


def rounded_mask(w, h, radius):
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=255)
    return mask


# ---- button sheet ----


def button_face(top, bottom, border, shift):
    w, h = 200 * SS, 60 * SS
    face = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    inner = vertical_gradient(w - 8 * SS, h - 8 * SS, top, bottom)
    mask = rounded_mask(w - 8 * SS, h - 8 * SS, 14 * SS)
    face.paste(inner, (4 * SS, 4 * SS + shift * SS), mask)
    d = ImageDraw.Draw(face)
    d.rounded_rectangle(
        [4 * SS, (4 + shift) * SS, w - 4 * SS - 1, h - (4 - shift) * SS - 1],
        radius=14 * SS,
        outline=border,
        width=3 * SS,
    )
    # A soft highlight band across the upper half.
    band = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(band).rounded_rectangle(
        [12 * SS, (8 + shift) * SS, w - 12 * SS, (26 + shift) * SS], radius=8 * SS, fill=(255, 255, 255, 60)
    )
    return Image.alpha_composite(face, band)


def make_button():
    rows = [
        button_face((92, 160, 235), (38, 88, 170), (18, 44, 96, 255), 0),  # normal
        button_face((128, 190, 250), (60, 120, 205), (18, 44, 96, 255), 0),  # over
        button_face((40, 92, 176), (70, 130, 215), (10, 30, 70, 255), 2),  # down
        button_face((176, 180, 188), (128, 132, 140), (90, 92, 98, 255), 0),  # disabled
    ]
    sheet = Image.new("RGBA", (200 * SS, 240 * SS), (0, 0, 0, 0))
    for i, row in enumerate(rows):
        sheet.paste(row, (0, i * 60 * SS))
    save(finish(sheet, 200, 240), "textures/gui/button")


# ---- slider ----


def make_slider():
    # A slider is hit inside its own rectangle, the size of its bar picture; the thumb (20 x 30)
    # stands half its width past either end of the track and 5 pixels over the bar's top and
    # bottom. The bar is therefore drawn inside clear margins that reach as far as the thumb
    # does, and the descriptions give the slider an inset ("xoffset") of the side margin.
    w, h = 300, 20
    mx, my = 10, 5
    bar = canvas(w, h)
    d = ImageDraw.Draw(bar)
    d.rounded_rectangle([2 * SS, 5 * SS, (w - 2) * SS, 15 * SS], radius=5 * SS, fill=(40, 46, 60, 255))
    d.rounded_rectangle([4 * SS, 7 * SS, (w - 4) * SS, 13 * SS], radius=3 * SS, fill=(110, 170, 230, 255))
    for i in range(11):  # tick marks every tenth of the track
        x = (10 + i * (w - 20) / 10) * SS
        d.line([(x, 16 * SS), (x, 19 * SS)], fill=(40, 46, 60, 200), width=SS)
    framed = Image.new("RGBA", (w + 2 * mx, h + 2 * my), (0, 0, 0, 0))
    framed.paste(finish(bar, w, h), (mx, my))
    save(framed, "textures/gui/sliderbar")

    tw, th = 20, 30
    thumb = canvas(tw, th)
    inner = vertical_gradient((tw - 2) * SS, (th - 2) * SS, (250, 250, 252), (170, 176, 190))
    thumb.paste(inner, (SS, SS), rounded_mask((tw - 2) * SS, (th - 2) * SS, 6 * SS))
    d = ImageDraw.Draw(thumb)
    d.rounded_rectangle([SS, SS, (tw - 1) * SS, (th - 1) * SS], radius=6 * SS, outline=INK, width=2 * SS)
    for dx in (-3, 0, 3):  # grip lines
        x = (tw / 2 + dx) * SS
        d.line([(x, 10 * SS), (x, 20 * SS)], fill=(90, 96, 110, 255), width=SS)
    save(finish(thumb, tw, th), "textures/gui/sliderthumb")


# ---- page dots ----


def make_page_dots():
    img = canvas(32, 16)
    d = ImageDraw.Draw(img)
    d.ellipse([3 * SS, 3 * SS, 13 * SS, 13 * SS], fill=(180, 186, 200, 200), outline=(70, 76, 90, 255), width=SS)
    d.ellipse([17 * SS, 1 * SS, 31 * SS, 15 * SS], fill=(255, 196, 40, 255), outline=(120, 70, 0, 255), width=2 * SS)
    d.ellipse([21 * SS, 4 * SS, 25 * SS, 8 * SS], fill=(255, 245, 200, 255))
    save(finish(img, 32, 16), "textures/gui/pagedots")


# ---- tutorial arrow ----


def make_arrow():
    pts = [(4, 24), (36, 24), (36, 8), (60, 32), (36, 56), (36, 40), (4, 40)]
    img = canvas(64, 64)
    d = ImageDraw.Draw(img)
    d.polygon(scaled(pts), fill=(255, 140, 20, 255))
    d.line(scaled(pts + [pts[0]]), fill=(110, 40, 0, 255), width=3 * SS, joint="curve")
    d.polygon(scaled([(8, 27), (39, 27), (39, 16), (52, 30), (8, 30)]), fill=(255, 210, 140, 160))
    save(finish(img, 64, 64), "textures/gui/arrow")


def make_tutorial_panel():
    w, h = 420, 160
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=18 * SS, fill=(24, 36, 64, 225))
    d.rounded_rectangle([3 * SS, 3 * SS, (w - 3) * SS, (h - 3) * SS], radius=16 * SS, outline=(255, 196, 40, 255),
                        width=3 * SS)
    save(finish(img, w, h), "textures/gui/tutorialpanel")


def make_shadow():
    Image.new("RGBA", (1366, 768), (0, 0, 0, 255)).save(
        os.path.join(ASSETS, "textures", "gui", "sh1.png"), optimize=True
    )


# ---- cursors ----

ARROW = [(1, 1), (1, 23), (7, 18), (11, 27), (15, 25), (11, 17), (19, 17)]


def draw_arrow(d, fill=WHITE):
    d.polygon(scaled(ARROW), fill=fill)
    d.line(scaled(ARROW + [ARROW[0]]), fill=INK, width=int(1.5 * SS), joint="curve")


def draw_hand(d, fill=WHITE):
    # A pointing hand: the index finger up from a rounded palm; the tip is at (12, 1).
    d.rounded_rectangle(scaled([(9, 1), (15, 16)]), radius=3 * SS, fill=fill, outline=INK, width=int(1.5 * SS))
    d.rounded_rectangle(scaled([(6, 13), (26, 30)]), radius=5 * SS, fill=fill, outline=INK, width=int(1.5 * SS))
    d.rectangle(scaled([(10.5, 13), (13.5, 15)]), fill=fill)
    for x in (16, 20):  # folded fingers
        d.line(scaled([(x, 14), (x, 20)]), fill=INK, width=SS)


def make_cursor(name, painter):
    img = canvas(32, 32)
    painter(ImageDraw.Draw(img))
    save(finish(img, 32, 32), "cursors/" + name)


def paint_handspot(d):
    draw_hand(d, fill=(255, 236, 170, 255))
    d.ellipse(scaled([(19, 19), (29, 29)]), fill=(40, 170, 255, 255), outline=INK, width=SS)


def paint_drag(d):
    # Four arrow heads around a centre dot: the thumb moves sideways and the pointer follows.
    c = 16
    heads = [
        [(c, 1), (c - 5, 7), (c + 5, 7)],
        [(c, 31), (c - 5, 25), (c + 5, 25)],
        [(1, c), (7, c - 5), (7, c + 5)],
        [(31, c), (25, c - 5), (25, c + 5)],
    ]
    d.line(scaled([(c, 5), (c, 27)]), fill=INK, width=4 * SS)
    d.line(scaled([(5, c), (27, c)]), fill=INK, width=4 * SS)
    d.line(scaled([(c, 5), (c, 27)]), fill=WHITE, width=2 * SS)
    d.line(scaled([(5, c), (27, c)]), fill=WHITE, width=2 * SS)
    for head in heads:
        d.polygon(scaled(head), fill=WHITE, outline=INK)
    d.ellipse(scaled([(c - 3, c - 3), (c + 3, c + 3)]), fill=(255, 120, 40, 255), outline=INK, width=SS)


def paint_text(d):
    c = 16
    for color, width in ((INK, 4), (WHITE, 2)):
        d.line(scaled([(c, 4), (c, 28)]), fill=color, width=width * SS)
        d.line(scaled([(c - 5, 4), (c + 5, 4)]), fill=color, width=width * SS)
        d.line(scaled([(c - 5, 28), (c + 5, 28)]), fill=color, width=width * SS)


def make_active_sheet():
    # Four frames of an arrow with a ring that grows and fades, laid out 2 x 2.
    sheet = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    for i in range(4):
        img = canvas(32, 32)
        d = ImageDraw.Draw(img)
        r = 4 + i * 2.5
        alpha = 255 - i * 50
        d.ellipse(scaled([(20 - r, 22 - r), (20 + r, 22 + r)]), outline=(255, 200, 0, alpha), width=2 * SS)
        draw_arrow(d, fill=(255, 250, 220, 255))
        frame = finish(img, 32, 32)
        sheet.paste(frame, ((i % 2) * 32, (i // 2) * 32))
        if i == 0:
            # The operating system shows a still picture: the system twin uses the first frame.
            save(frame, "cursors/activestill")
    save(sheet, "cursors/active")


CURSORS = [
    # name, file, rect, hot spot, frames, speed
    ("default", "cursors/default", (0, 0, 32, 32), (1, 1), 1, 0),
    ("hand", "cursors/hand", (0, 0, 32, 32), (12, 1), 1, 0),
    ("handspot", "cursors/handspot", (0, 0, 32, 32), (12, 1), 1, 0),
    ("drag", "cursors/drag", (0, 0, 32, 32), (16, 16), 1, 0),
    ("text", "cursors/text", (0, 0, 32, 32), (16, 16), 1, 0),
    ("active", "cursors/active", (0, 0, 32, 32), (1, 1), 4, 0.1),
]


def write_cursors_xml():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!-- Made by tools/make_widget_art.py. -->", "<root>", "  <cursors>"]
    for system in (False, True):
        for name, file, rect, hot, frames, speed in CURSORS:
            attrs = 'name="%s" filename="%s" rect="%d,%d,%d,%d" hotspot="%d,%d"' % ((name, file) + rect + hot)
            if not system and frames > 1:
                attrs += ' frames="%d" speed="%g"' % (frames, speed)
            if system:
                if frames > 1:
                    attrs = attrs.replace('filename="%s"' % file, 'filename="%sstill"' % file)
                attrs += ' system="true"'
            lines.append("    <cursor %s/>" % attrs)
    lines += ["  </cursors>", "</root>", ""]
    with open(os.path.join(ASSETS, "cursors.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    make_button()
    make_slider()
    make_page_dots()
    make_arrow()
    make_tutorial_panel()
    make_shadow()
    make_cursor("default", draw_arrow)
    make_cursor("hand", draw_hand)
    make_cursor("handspot", paint_handspot)
    make_cursor("drag", paint_drag)
    make_cursor("text", paint_text)
    make_active_sheet()
    write_cursors_xml()


if __name__ == "__main__":
    main()
