#!/usr/bin/python3
"""Makes the game's bitmap fonts from the DejaVu fonts of Debian's fonts-dejavu-core package.

For every font it renders a glyph atlas (white glyphs, coverage in alpha) and writes a font
descriptor in the engine's descriptor language (UTF-16 LE, so it can name Cyrillic characters),
then writes "fonts.xml", which maps the font ids the screens use to the descriptors, and copies
the fonts' licence beside them. Run it from anywhere; it writes under assets/ of this checkout:

    /usr/bin/python3 tools/make_fonts.py

Every glyph cell in the atlas spans the whole line (from the line top to the lowest descender),
so glyph offsets are horizontal only and the font's height is its line height. Cells of one row
are laid side by side, which lets the descriptor describe a row with one CreateHorzSpanRectList.
"""

import os
import shutil
import sys

from PIL import Image, ImageDraw, ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "assets", "fonts")

# Printable ASCII, Latin-1, Cyrillic (with the Ukrainian ghe) and the punctuation that texts in
# either script use.
CHARS = (
    [chr(c) for c in range(0x20, 0x7F)]
    + [chr(c) for c in range(0xA0, 0x100)]
    + [chr(c) for c in range(0x400, 0x460)]
    + ["\u0490", "\u0491"]
    + list("\u2013\u2014\u2018\u2019\u201a\u201c\u201d\u201e\u2022\u2026\u20ac\u2116")
)
# Characters that take room but show nothing.
BLANK = {" ", "\u00a0"}
# A soft hyphen only shows where a word is broken, which labels never do.
INVISIBLE = {"\u00ad"}

# First and second characters of the kerning pairs worth measuring.
KERN_FIRST = "ACDFKLOPRTVWXYZafkrvwxy" + "АГДКЛРТУФХЬЪЯгкртуфхья" + "'\".,"
KERN_SECOND = "ACGOQTUVWXYacdegmnopqrsuvwxyz" + "АДЛОСТУФХЯадлосуфхя" + ".,;:-'\""

# (descriptor name, font file, pixel size, shadow)
FONTS = [
    ("sans16", "DejaVuSans.ttf", 16, False),
    ("sans20", "DejaVuSans.ttf", 20, False),
    ("sansbold18", "DejaVuSans-Bold.ttf", 18, False),
    ("sansbold32", "DejaVuSans-Bold.ttf", 32, True),
]

# The ids the screens, descriptions and tilesets name.
FONT_IDS = [
    ("default", "sans20"),
    ("default16", "sans16"),
    ("big", "sansbold32"),
    ("defaultnumbers", "sansbold18"),
    ("maproomname", "sansbold18"),
]

ATLAS_WIDTH = {16: 512, 18: 512, 20: 512, 32: 1024}
ITEMS_PER_LINE = 16


def quote(ch):
    """The descriptor token of a one- or two-character text."""
    if "'" not in ch:
        return "'" + ch.replace("\\", "\\\\") + "'"
    if '"' not in ch:
        return '"' + ch.replace("\\", "\\\\") + '"'
    raise ValueError("no quoting for %r" % ch)


def wrap(tokens, indent="  "):
    lines = []
    for i in range(0, len(tokens), ITEMS_PER_LINE):
        lines.append(indent + " ".join(tokens[i:i + ITEMS_PER_LINE]))
    return "\n".join(lines)


def build(name, file_name, size, shadow):
    path = os.path.join(DEJAVU, file_name)
    font = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)
    shaper = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.RAQM)
    ascent, descent = font.getmetrics()

    glyphs = {}
    for ch in CHARS:
        advance = int(round(font.getlength(ch)))
        if ch in INVISIBLE:
            glyphs[ch] = (0, 0, 0, None)
            continue
        left, top, right, bottom = font.getbbox(ch, anchor="ls")
        if ch in BLANK or right <= left:
            glyphs[ch] = (advance, 0, 0, None)
            continue
        ascent = max(ascent, -top)
        descent = max(descent, bottom)
        glyphs[ch] = (advance, left, right - left, (left, top, right, bottom))

    line = ascent + descent
    cap_top = -font.getbbox("H", anchor="ls")[1]
    padding = max(0, ascent - cap_top)

    # Pack the inked glyphs into rows; each cell is one column wider than its ink so that
    # neighbours never touch.
    width = ATLAS_WIDTH[size]
    rows = [[]]
    x = 0
    for ch in CHARS:
        cell = glyphs[ch][2]
        if not cell:
            continue
        if x + cell + 1 > width:
            rows.append([])
            x = 0
        rows[-1].append(ch)
        x += cell + 1
    height = len(rows) * (line + 1)

    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    for r, row in enumerate(rows):
        x = 0
        y = r * (line + 1)
        for ch in row:
            left = glyphs[ch][1]
            draw.text((x - left, y + ascent), ch, font=font, fill=255, anchor="ls")
            x += glyphs[ch][2] + 1
    atlas = Image.new("RGBA", (width, height), (255, 255, 255, 0))
    atlas.putalpha(mask)
    atlas.save(os.path.join(OUT, name + ".png"), optimize=True)

    kerning = []
    for a in KERN_FIRST:
        for b in KERN_SECOND:
            if "'" in a + b and '"' in a + b:
                continue
            k = shaper.getlength(a + b) - shaper.getlength(a) - shaper.getlength(b)
            k = int(round(k))
            if k != 0:
                kerning.append((a + b, k))

    inked = [ch for ch in CHARS if glyphs[ch][3] is not None]
    out = []
    out.append("# %s at %d pixels, from the DejaVu fonts (see LICENSE-DejaVu.txt)." % (file_name, size))
    out.append("# Made by tools/make_fonts.py: change the tool and run it again rather than editing this file.")
    out.append("SetDefaultPointSize %d;" % size)
    out.append("CreateLayer Main;")
    out.append("LayerSetImage Main '%s.png';" % name)
    out.append("LayerSetPointSize Main %d;" % size)
    out.append("LayerSetAscent Main %d;" % ascent)
    out.append("LayerSetAscentPadding Main %d;" % padding)
    out.append("")
    out.append("# Every character, with its advance.")
    out.append("Define AllChars (\n%s\n);" % wrap([quote(ch) for ch in CHARS]))
    out.append("Define Advances (\n%s\n);" % wrap([str(glyphs[ch][0]) for ch in CHARS]))
    out.append("# Where each inked glyph starts, relative to the pen.")
    out.append("Define InkChars (\n%s\n);" % wrap([quote(ch) for ch in inked]))
    out.append("Define InkOffsets (\n%s\n);" % wrap(["(%d 0)" % glyphs[ch][1] for ch in inked]))
    out.append("")
    out.append("# The atlas rows: cells of one row lie side by side, each one line high.")
    for r, row in enumerate(rows):
        out.append("Define Row%d (\n%s\n);" % (r, wrap([quote(ch) for ch in row])))
        out.append("CreateHorzSpanRectList Cells%d (0 %d 0 %d) (\n%s\n);"
                   % (r, r * (line + 1), line, wrap([str(glyphs[ch][2] + 1) for ch in row])))
    if kerning:
        out.append("")
        out.append("Define KerningPairs (\n%s\n);" % wrap([quote(p) for p, _ in kerning]))
        out.append("Define KerningValues (\n%s\n);" % wrap([str(k) for _, k in kerning]))

    def layer_glyphs(layer):
        lines = ["LayerSetCharWidths %s AllChars Advances;" % layer,
                 "LayerSetCharOffsets %s InkChars InkOffsets;" % layer]
        for r in range(len(rows)):
            lines.append("LayerSetImageMap %s Row%d Cells%d;" % (layer, r, r))
        if kerning:
            lines.append("LayerSetKerningPairs %s KerningPairs KerningValues;" % layer)
        return lines

    out.append("")
    out.extend(layer_glyphs("Main"))
    if shadow:
        offset = max(1, size // 16)
        out.append("")
        out.append("# A soft shadow drawn under the glyphs, from the same atlas.")
        out.append("CreateLayerFrom Shadow Main;")
        out.append("LayerSetOffset Shadow (%d %d);" % (offset, offset))
        out.append("LayerSetColorMult Shadow (0 0 0 0.5);")
        out.append("LayerSetBaseOrder Shadow -1;")
        out.extend(layer_glyphs("Shadow"))
    text = "\n".join(out) + "\n"
    with open(os.path.join(OUT, name + ".txt"), "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, file_name, size, shadow in FONTS:
        build(name, file_name, size, shadow)
    with open(os.path.join(ROOT, "assets", "fonts.xml"), "w", encoding="utf-8") as f:
        f.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n")
        f.write("<!-- Made by tools/make_fonts.py. -->\n<fonts>\n")
        for font_id, name in FONT_IDS:
            f.write("  <font id=\"%s\" name=\"fonts/%s.txt\"/>\n" % (font_id, name))
        f.write("</fonts>\n")
    shutil.copyfile(LICENCE, os.path.join(OUT, "LICENSE-DejaVu.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
