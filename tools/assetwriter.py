"""Writing generated assets, or checking them (--check): the asset tools draw their pictures
and texts and hand them here. With --check nothing is written; every file that would change
is collected, and finish() fails naming them, so a test can tell a stale asset."""

import os
import sys

from PIL import Image

CHECK = "--check" in sys.argv[1:]
STALE = []


def same_image(path, image):
    try:
        with Image.open(path) as stored:
            stored.load()
            return stored.mode == image.mode and stored.size == image.size and \
                list(stored.getdata()) == list(image.getdata())
    except OSError:
        return False


def save_image(image, path, label):
    """Writes the image as PNG at path (or, checking, notes label when it differs)."""
    if CHECK:
        if not same_image(path, image):
            STALE.append(label)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)


def save_text(text, path, label):
    if CHECK:
        try:
            with open(path, encoding="utf-8") as stored:
                if stored.read() == text:
                    return
        except OSError:
            pass
        STALE.append(label)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def finish(tool):
    if STALE:
        sys.exit("out of date (run tools/%s): %s" % (tool, ", ".join(STALE)))
