"""Writes one small picture in each format the image library reads into the folder given: the
seed corpus of the picture fuzzer (tests/fuzz/fuzz_image.cpp). Nothing here is committed; the
fuzz run makes the files afresh."""

import io
import os
import struct
import sys

from PIL import Image

W, H = 10, 8
PALETTE = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (240, 240, 240)]


def paletted():
    image = Image.new("P", (W, H))
    image.putpalette([c for colour in PALETTE for c in colour])
    image.putdata([(x + y) % len(PALETTE) for y in range(H) for x in range(W)])
    return image


def pil_bytes(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def iff(kind, planes, body):
    header = struct.pack(">HHhhBBBBHBBhh", W, H, 0, 0, planes, 0, 0, 0, 0, 1, 1, W, H)
    colours = bytes(c for colour in PALETTE for c in colour)
    form = kind + chunk(b"BMHD", header) + chunk(b"CMAP", colours) + chunk(b"CAMG", b"\0\0\0\0") + \
        chunk(b"BODY", body)
    return b"FORM" + struct.pack(">I", len(form)) + form


def ilbm():
    rows = b""
    for y in range(H):
        indices = [(x + y) % len(PALETTE) for x in range(16)]
        for plane in range(2):
            bits = 0
            for x, index in enumerate(indices):
                bits |= ((index >> plane) & 1) << (15 - x)
            rows += struct.pack(">H", bits)
    return iff(b"ILBM", 2, rows)


def packed_iff():
    return iff(b"PBM ", 8, bytes((x + y) % len(PALETTE) for y in range(H) for x in range(16)))


def xpm():
    keys = "abcd"
    lines = ['"%d %d %d 1"' % (W, H, len(PALETTE))]
    lines += ['"%s c #%02x%02x%02x"' % (keys[i], *colour) for i, colour in enumerate(PALETTE)]
    lines += ['"%s"' % "".join(keys[(x + y) % 4] for x in range(W)) for y in range(H)]
    return ("/* XPM */\nstatic char *picture[] = {\n" + ",\n".join(lines) + "};\n").encode()


def xv():
    pixels = bytes(((x * 32) & 0xE0) | (y & 0x1C) for y in range(H) for x in range(W))
    return b"P7 332\n#XVVERSION:Version 3.10a\n#END_OF_COMMENTS\n%d %d 255\n" % (W, H) + pixels


def qoi():
    out = b"qoif" + struct.pack(">IIBB", W, H, 4, 0)
    for y in range(H):
        for x in range(W):
            r, g, b = PALETTE[(x + y) % len(PALETTE)]
            out += bytes((0xFF, r, g, b, 255))
    return out + b"\0" * 7 + b"\1"


def xcf():
    out = b"gimp xcf file\0" + struct.pack(">III", W, H, 1) + struct.pack(">II", 0, 0)
    layer = len(out) + 12
    out += struct.pack(">III", layer, 0, 0)
    hierarchy = layer + 32
    out += struct.pack(">IIIIIIII", W, H, 1, 0, 0, 0, hierarchy, 0)
    level = hierarchy + 20
    out += struct.pack(">IIIII", W, H, 1, level, 0)
    tile = level + 16
    out += struct.pack(">IIII", W, H, tile, 0)
    return out + bytes((x * 20 + y) & 0xFF for y in range(H) for x in range(W))


def icon(kind):
    """An icon (1) or cursor (2) of one 32-bit bitmap: its header gives twice the height (the
    picture and its mask)."""
    mask_row = (W + 31) // 32 * 4
    pixels = b"".join(bytes((b, g, r, 255)) for y in range(H) for x in range(W)
                      for r, g, b in [PALETTE[(x + y) % len(PALETTE)]])
    bitmap = struct.pack("<IiiHHIIiiII", 40, W, 2 * H, 1, 32, 0, 0, 0, 0, 0, 0) + pixels + \
        b"\0" * (mask_row * H)
    return struct.pack("<HHH", 0, kind, 1) + struct.pack("<BBBBHHII", W, H, 0, 0, 1, 32, len(bitmap), 22) + \
        bitmap


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    image = paletted()
    rgb = image.convert("RGB")
    files = {
        "a.png": pil_bytes(image, "PNG"),
        "a.gif": pil_bytes(image, "GIF"),
        "a.bmp": pil_bytes(image, "BMP"),
        "a.tga": pil_bytes(image, "TGA"),
        "rle.tga": pil_bytes(rgb, "TGA", compression="tga_rle"),
        "a.pgm": pil_bytes(image.convert("L"), "PPM"),
        "a.ppm": pil_bytes(rgb, "PPM"),
        "a.pbm": pil_bytes(image.convert("1"), "PPM"),
        "a.pcx": pil_bytes(image, "PCX"),
        "a.ico": icon(1),
        "a.cur": icon(2),
        "a.tif": pil_bytes(image, "TIFF"),
        "a.webp": pil_bytes(rgb, "WEBP", lossless=True),
        "a.jpg": pil_bytes(rgb, "JPEG", quality=80),
        "a.lbm": ilbm(),
        "packed.lbm": packed_iff(),
        "a.xpm": xpm(),
        "a.xv": xv(),
        "a.qoi": qoi(),
        "a.xcf": xcf(),
        "a.svg": b'<svg xmlns="http://www.w3.org/2000/svg" width="10" height="8">'
                 b'<rect width="5" height="4" fill="red"/></svg>\n',
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
