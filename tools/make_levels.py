#!/usr/bin/python3
"""Makes the puzzle's sample pictures and the textures the picture draws with.

Written under assets/textures/:
  pics/<name>.png            level pictures: 8-bit paletted, one pixel per cell, the palette
                             exactly as given below (white is the empty background)
  scuare26.png, scuare1.png  the cell frame at the board's and the thumbnails' cell size
  scuare26white.png, scuare1white.png
                             the white cell fill that is tinted with a colour
  tilesets/basenumbers20.png number glyphs, one 40 x 20 row per colour number (row 0 shows 1):
                             white digits with a thin translucent dark edge, first and last
                             rows clear
  tilesets/<set>/tile<n>.png and tilesets/prev<set>.png (156 x 104: the set's tiles, six by four)
                             the sample tilesets' sprites and previews

All art is drawn here from the maps below. Run it from anywhere:

    /usr/bin/python3 tools/make_levels.py          # writes the files
    /usr/bin/python3 tools/make_levels.py --check  # fails when a file differs from its map
"""

import os
import sys

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEXTURES = os.path.join(ROOT, "assets", "textures")

WHITE = (255, 255, 255)

def drawn(width, height, fill, shapes):
    """Rows of a larger picture drawn from shapes, each painted over the ones before it:
    ("rect", x0, y0, x1, y1, char) inclusive, ("disc", cx, cy, r, char),
    ("tri", apex_x, apex_y, half_base, base_y, char) an upright triangle."""
    grid = [[fill] * width for _ in range(height)]
    for shape in shapes:
        kind, args, char = shape[0], shape[1:-1], shape[-1]
        for y in range(height):
            for x in range(width):
                if kind == "rect":
                    x0, y0, x1, y1 = args
                    inside = x0 <= x <= x1 and y0 <= y <= y1
                elif kind == "disc":
                    cx, cy, r = args
                    inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
                else:
                    ax, ay, half, by = args
                    inside = ay <= y <= by and abs(x - ax) <= half * (y - ay) / max(1, by - ay)
                if inside:
                    grid[y][x] = char
    return ["".join(row) for row in grid]


# Each picture: its colours in palette order (the map's characters), then its rows. Every
# colour must appear, so the indices in use run from 0 without gaps.
PICTURES = {
    "heart": (
        [(".", WHITE), ("r", (214, 40, 57)), ("d", (128, 18, 36)), ("p", (247, 140, 160))],
        [
            "..rr..rr..",
            ".rprrrrrr.",
            "rpprrrrrrd",
            "rprrrrrrrd",
            ".rrrrrrrd.",
            "..rrrrrd..",
            "...rrrd...",
            "....dd....",
        ],
    ),
    "house": (
        [("s", (135, 196, 235)), ("r", (176, 58, 46)), ("w", (240, 220, 170)),
         ("d", (110, 72, 40)), ("g", (88, 160, 70)), ("b", (60, 110, 170))],
        [
            "ssssssssssss",
            "sssssrrsssss",
            "ssssrrrrssss",
            "sssrrrrrrsss",
            "ssrrrrrrrrss",
            "srrrrrrrrrrs",
            "sswwwwwwwwss",
            "sswbbwwbbwss",
            "sswbbwwbbwss",
            "sswwwddwwwss",
            "gggggddggggg",
            "gggggggggggg",
        ],
    ),
    "tree": (
        [(".", WHITE), ("g", (52, 140, 60)), ("l", (120, 190, 90)), ("t", (120, 80, 45)),
         ("a", (220, 50, 50))],
        [
            "....gggg....",
            "..gglgggg...",
            ".gglllggagg.",
            ".glllgggggg.",
            "gggggaggggg.",
            "gggggggggagg",
            ".ggaggggggg.",
            "..gggggggg..",
            ".....tt.....",
            ".....tt.....",
            ".....tt.....",
            "....tttt....",
        ],
    ),
    "boat": (
        [(".", WHITE), ("s", (150, 200, 240)), ("r", (220, 60, 50)), ("b", (120, 75, 40)),
         ("w", (40, 90, 170))],
        [
            "ssssssssssss",
            "ssssssrsssss",
            "sssssrrsssss",
            "ssssrrrsssss",
            "sssrrrrsssss",
            "ssssssbsssss",
            "sbbbbbbbbbbs",
            "ssbbbbbbbbss",
            "wwwwwwwwwwww",
            "ww..wwww..ww",
        ],
    ),
    "fish": (
        [("w", (60, 120, 200)), ("o", (245, 150, 40)), ("y", (250, 210, 70)),
         ("k", (30, 30, 40))],
        [
            "wwwwwwwwwwwwwwww",
            "wwwwwwoooowwwwww",
            "wwwwoooyyoowwwww",
            "wwwooyyyyyoowwoo",
            "wwooykyyyyyoooow",
            "wooyyyyyyyyyoooo",
            "wooyyyyyyyyyoooo",
            "wwooyyyyyyyoooow",
            "wwwooyyyyyoowwoo",
            "wwwwooooyoowwwww",
            "wwwwwwoooowwwwww",
            "wwwwwwwwwwwwwwww",
        ],
    ),
    "flower": (
        [(".", WHITE), ("p", (230, 110, 180)), ("y", (250, 220, 60)), ("g", (70, 150, 60))],
        [
            "....pppp....",
            "...pppppp...",
            "..pppyyppp..",
            "..ppyyyypp..",
            "..pppyyppp..",
            "...pppppp...",
            "....pppp....",
            ".....gg.....",
            "..gg.gg.....",
            "...gggg..gg.",
            ".....gggggg.",
            ".....gg.....",
        ],
    ),
    "cup": (
        [(".", WHITE), ("c", (90, 140, 210)), ("k", (110, 70, 40)), ("s", (200, 200, 200))],
        [
            "...s.s....",
            "....s.s...",
            "...s.s....",
            ".cccccccc.",
            ".ckkkkkkccc",
            ".cccccccc.c",
            ".cccccccc.c",
            ".ccccccccc.",
            "..cccccc..",
            "ssssssssss",
        ],
    ),
    "sun": (
        [(".", (120, 190, 240)), ("y", (255, 205, 40)), ("o", (245, 140, 30))],
        [
            "....y.....",
            ".y..y..y..",
            "..yyyyy...",
            "..yoooy...",
            "yyyoooyyy.",
            "..yoooy...",
            "..yyyyy...",
            ".y..y..y..",
            "....y.....",
            "..........",
        ],
    ),
    # The larger ones are drawn from shapes: 24 x 24 and 40 x 40 cells.
    "balloon": (
        [("s", (150, 205, 245)), ("r", (215, 50, 60)), ("y", (250, 205, 60)), ("k", (70, 60, 50)),
         ("b", (160, 110, 60)), ("c", (245, 245, 250))],
        drawn(24, 24, "s", [
            ("disc", 17, 5, 2, "c"), ("rect", 15, 5, 21, 6, "c"), ("disc", 4, 19, 2, "c"),
            ("rect", 1, 19, 7, 20, "c"),
            ("disc", 11, 9, 8, "r"), ("rect", 8, 1, 9, 17, "y"), ("rect", 13, 1, 14, 17, "y"),
            ("tri", 11, 13, 5, 17, "r"),
            ("rect", 8, 18, 8, 19, "k"), ("rect", 14, 18, 14, 19, "k"),
            ("rect", 8, 20, 14, 23, "b"),
        ]),
    ),
    "lighthouse": (
        [("s", (120, 185, 235)), ("w", (40, 95, 170)), ("g", (110, 110, 120)), ("r", (205, 45, 45)),
         ("c", (240, 236, 225)), ("y", (255, 220, 70)), ("k", (45, 45, 55)), ("l", (250, 240, 170)),
         ("f", (235, 240, 245))],
        drawn(40, 40, "s", [
            ("disc", 31, 7, 3, "f"), ("rect", 28, 7, 37, 9, "f"), ("disc", 6, 12, 2, "f"),
            ("rect", 3, 12, 10, 13, "f"),
            ("tri", 20, 9, 13, 15, "l"),
            ("rect", 0, 30, 39, 39, "w"), ("disc", 20, 40, 12, "g"),
            ("rect", 16, 14, 24, 31, "c"), ("rect", 16, 17, 24, 19, "r"), ("rect", 16, 23, 24, 25, "r"),
            ("rect", 16, 29, 24, 31, "r"),
            ("rect", 17, 9, 23, 13, "k"), ("rect", 18, 10, 22, 12, "y"),
            ("tri", 20, 4, 5, 8, "r"),
            ("rect", 19, 26, 21, 28, "k"),
        ]),
    ),
}

# Digits 0-9 in a 3 x 5 grid, drawn at twice that size.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}
GLYPH_ROWS = 30
GLYPH_W, GLYPH_H = 40, 20
# The digits' edge: dark enough that a white digit reads on a white ground, light enough that
# the holes of a black digit stay open.
EDGE = (0, 0, 0, 150)

TILESETS = {
    "classic": [(235, 225, 200), (200, 180, 140)],
    "pastel": [(250, 210, 230), (210, 235, 250)],
}


def paletted(rows, colours):
    width = max(len(row) for row in rows)
    index = {char: i for i, (char, _) in enumerate(colours)}
    image = Image.new("P", (width, len(rows)))
    palette = []
    for _, rgb in colours:
        palette.extend(rgb)
    image.putpalette(palette)
    used = set()
    for y, row in enumerate(rows):
        row = row.ljust(width, colours[0][0])
        for x, char in enumerate(row):
            image.putpixel((x, y), index[char])
            used.add(index[char])
    if used != set(range(len(colours))):
        sys.exit("a picture must use every colour of its palette")
    return image


def cell_frame(size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    grey = (150, 150, 150, 255)
    for i in range(size):
        for x, y in ((i, 0), (i, size - 1), (0, i), (size - 1, i)):
            image.putpixel((x, y), grey)
    return image


def cell_fill(size):
    # A one-pixel margin lets the frame show around an unpainted cell.
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    margin = 1 if size > 2 else 0
    for y in range(margin, size - margin):
        for x in range(margin, size - margin):
            image.putpixel((x, y), (255, 255, 255, 255))
    return image


def number_strip():
    # White digits with a thin translucent dark edge. The game tints a number black on light
    # colours and white on dark ones: tinted black, the edge only softens the digit's outline
    # and leaves the holes of 0, 4, 6, 8 and 9 open; tinted white, the edge lets the digit read
    # on the light background behind an unpainted cell. Drawn at three times the 3 x 5 grid so
    # the digits stay legible when a large picture is fitted small. The first and last rows of
    # each glyph stay clear, so a scaled glyph never picks up its neighbour's ink.
    image = Image.new("RGBA", (GLYPH_W, GLYPH_H * GLYPH_ROWS), (0, 0, 0, 0))
    scale = 3
    for row in range(GLYPH_ROWS):
        text = str(row + 1)
        width = len(text) * 4 * scale - scale
        left = (GLYPH_W - width) // 2
        top = row * GLYPH_H + (GLYPH_H - 5 * scale) // 2
        body = set()
        for n, char in enumerate(text):
            for gy, line in enumerate(DIGITS[char]):
                for gx, mark in enumerate(line):
                    if mark != "#":
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            body.add((left + n * 4 * scale + gx * scale + dx, top + gy * scale + dy))
        for x, y in body:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if (x + dx, y + dy) not in body:
                    image.putpixel((x + dx, y + dy), EDGE)
        for x, y in body:
            image.putpixel((x, y), (255, 255, 255, 255))
    return image


def tile(colours, variant):
    base, edge = colours
    image = Image.new("RGB", (26, 26), base)
    for i in range(26):
        for x, y in ((i, 0), (i, 25), (0, i), (25, i)):
            image.putpixel((x, y), edge)
    if variant:
        for i in range(4, 22):
            image.putpixel((i, i), edge)
    return image


def preview(colours):
    # The set's own tiles, six by four, as a board made of them looks: large enough in the game
    # menu to tell the sets apart.
    image = Image.new("RGB", (6 * 26, 4 * 26))
    for row in range(4):
        for column in range(6):
            image.paste(tile(colours, (row + column) % 3 == 0), (column * 26, row * 26))
    return image


def outputs():
    files = {}
    for name, (colours, rows) in PICTURES.items():
        files[os.path.join("pics", name + ".png")] = (paletted(rows, colours), {"bits": 8})
    for size in (26, 1):
        files["scuare%d.png" % size] = (cell_frame(size) if size > 1 else cell_fill(1), {})
        files["scuare%dwhite.png" % size] = (cell_fill(size), {})
    files[os.path.join("tilesets", "basenumbers20.png")] = (number_strip(), {})
    for name, colours in TILESETS.items():
        for n in range(2):
            files[os.path.join("tilesets", name, "tile%d.png" % (n + 1))] = (tile(colours, n), {})
        files[os.path.join("tilesets", "prev%s.png" % name)] = (preview(colours), {})
    return files


def same(path, image):
    try:
        with Image.open(path) as stored:
            stored.load()
            if stored.mode != image.mode or stored.size != image.size:
                return False
            if image.mode == "P" and stored.getpalette()[: len(image.getpalette())] != image.getpalette():
                return False
            return list(stored.getdata()) == list(image.getdata())
    except OSError:
        return False


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, (image, options) in sorted(outputs().items()):
        path = os.path.join(TEXTURES, relative)
        if check:
            if not same(path, image):
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        image.save(path, **options)
    if stale:
        sys.exit("out of date: %s (run tools/make_levels.py)" % ", ".join(stale))


if __name__ == "__main__":
    main()
