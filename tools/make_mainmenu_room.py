#!/usr/bin/python3
"""Makes the main menu's room: assets/mainmenu.xml and its pictures under
assets/textures/mainmenu/. The room runs behind the menu's buttons and mosaics, in the free
parts of the background: the margins, the strip under the easels and the gaps beside the
buttons.

  brush.png     a paint brush that drifts along the bottom strip (a keyed effector, for ever)
  blob*.png     three paint blobs that just sit there (plain objects)
  star.png      a star beside the title that pulses (a "hidden" object, flip-flop)
  pinwheel.png  two pinwheels in the margins turning on one keyed effector (so each gets a copy)
  pot.png       a paint pot that rocks at random (a "random" effector on the angle)
  bubble.png    a bubble that floats up and down at random (a "random" effector on y)
  bucket.png    a bucket that shakes now and then (a "shake" effector with a repeater)

Object kinds of their own (pictures under textures/mainmenu/kinds/, made by
tools/make_scenekinds_art.py):
  clouds_*      two cloud layers scrolling in the sky left and right of the title
  cloudfade_*   the menu's own sky (cut from textures/menu/back.png) fading in over the clouds
                where their areas end beside the title, so that no cloud ends in a straight edge
  star_glow     a flickering glow behind the star
  wheel         a frame animation
  tile          a mosaic cell morphing from red to blue
  stripes       a scrolling texture window
  sparkles      a particle emitter over the right easel
  burst         a flash each time the menu opens
  chime         a soft ping every 7 and 11 seconds (its sound, "menuchime", is in the game's
                sounds.xml, made by tools/make_sounds.py)

The room sets StopPrevMusic="0" so the menu's own music keeps playing when it is shown.

    /usr/bin/python3 tools/make_mainmenu_room.py          # writes the files
    /usr/bin/python3 tools/make_mainmenu_room.py --check  # fails when a file is out of date
"""

import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetwriter  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
FOLDER = "textures/mainmenu/"

# Drawn at four times the size and scaled down, for smooth edges.
SS = 4


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def s(*values):
    return [v * SS for v in values]


def blob(colour):
    img = canvas(36, 36)
    d = ImageDraw.Draw(img)
    dark = tuple(int(c * 0.7) for c in colour) + (255,)
    d.ellipse(s(2, 3, 34, 34), fill=dark)
    d.ellipse(s(2, 2, 33, 32), fill=colour + (255,))
    d.ellipse(s(9, 7, 17, 13), fill=(255, 255, 255, 150))
    return finish(img, 36, 36)


def brush():
    img = canvas(96, 28)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(s(0, 10, 56, 18), radius=4 * SS, fill=(150, 96, 52, 255))
    d.rectangle(s(54, 8, 68, 20), fill=(190, 196, 206, 255))
    d.line(s(58, 8, 58, 20), fill=(140, 146, 156, 255), width=SS)
    d.polygon(s(68, 7, 86, 5, 95, 14, 86, 23, 68, 21), fill=(226, 74, 82, 255))
    d.polygon(s(68, 7, 84, 6, 90, 11, 68, 12), fill=(240, 130, 136, 255))
    return finish(img, 96, 28)


def star():
    img = canvas(40, 40)
    d = ImageDraw.Draw(img)
    points = []
    for i in range(10):
        r = 19 if i % 2 == 0 else 8
        a = -math.pi / 2 + i * math.pi / 5
        points.append((20 + r * math.cos(a)) * SS)
        points.append((20 + r * math.sin(a)) * SS)
    d.polygon(points, fill=(255, 226, 120, 255))
    d.ellipse(s(15, 15, 25, 25), fill=(255, 250, 220, 255))
    return finish(img, 40, 40)


def pinwheel():
    img = canvas(44, 44)
    d = ImageDraw.Draw(img)
    colours = [(229, 85, 96), (250, 200, 70), (90, 170, 230), (110, 200, 120)]
    for i, colour in enumerate(colours):
        a = i * math.pi / 2
        tip = (22 + 20 * math.cos(a), 22 + 20 * math.sin(a))
        side = (22 + 20 * math.cos(a + 0.9), 22 + 20 * math.sin(a + 0.9))
        d.polygon([22 * SS, 22 * SS, tip[0] * SS, tip[1] * SS, side[0] * SS, side[1] * SS], fill=colour + (255,))
    d.ellipse(s(19, 19, 25, 25), fill=(255, 255, 255, 255))
    return finish(img, 44, 44)


def pot():
    img = canvas(48, 44)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(s(6, 10, 42, 42), radius=5 * SS, fill=(170, 180, 196, 255))
    d.rectangle(s(6, 16, 42, 30), fill=(90, 170, 230, 255))
    d.ellipse(s(4, 4, 44, 16), fill=(120, 130, 146, 255))
    d.ellipse(s(8, 6, 40, 14), fill=(90, 170, 230, 255))
    d.arc(s(10, 0, 38, 20), 180, 360, fill=(80, 86, 96, 255), width=2 * SS)
    return finish(img, 48, 44)


def bubble():
    img = canvas(32, 32)
    d = ImageDraw.Draw(img)
    d.ellipse(s(1, 1, 31, 31), fill=(200, 230, 255, 90), outline=(230, 245, 255, 220), width=2 * SS)
    d.ellipse(s(8, 7, 14, 12), fill=(255, 255, 255, 220))
    return finish(img, 32, 32)


def bucket():
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.arc(s(10, 2, 46, 30), 180, 360, fill=(90, 96, 108, 255), width=2 * SS)
    d.polygon(s(8, 16, 48, 16, 43, 54, 13, 54), fill=(110, 200, 120, 255))
    d.polygon(s(8, 16, 48, 16, 47, 22, 9, 22), fill=(80, 160, 92, 255))
    d.ellipse(s(7, 12, 49, 20), fill=(60, 140, 76, 255))
    d.rectangle(s(14, 30, 42, 36), fill=(250, 200, 70, 255))
    return finish(img, 56, 56)


# The cloud areas end beside the title at x 470 and 896; over this many pixels inside each, the
# clouds fade into the background.
CLOUD_FADE = 90
CLOUD_FADE_H = 150


def cloud_fade(left, opaque_at_right):
    """The background under [left, left + CLOUD_FADE) x [0, CLOUD_FADE_H), opaque at the cloud
    area's end and clear CLOUD_FADE pixels inside it (smooth at both ends)."""
    back = Image.open(os.path.join(ASSETS, "textures/menu/back.png")).convert("RGBA")
    img = back.crop((left, 0, left + CLOUD_FADE, CLOUD_FADE_H))
    alpha = Image.new("L", img.size, 0)
    for x in range(CLOUD_FADE):
        t = (x + 0.5) / CLOUD_FADE
        if not opaque_at_right:
            t = 1.0 - t
        a = t * t * (3.0 - 2.0 * t)
        for y in range(CLOUD_FADE_H):
            alpha.putpixel((x, y), int(round(255 * a)))
    img.putalpha(alpha)
    return img


PICTURES = {
    "brush": brush,
    "blob_red": lambda: blob((229, 85, 96)),
    "blob_yellow": lambda: blob((250, 200, 70)),
    "blob_blue": lambda: blob((90, 170, 230)),
    "star": star,
    "pinwheel": pinwheel,
    "pot": pot,
    "bubble": bubble,
    "bucket": bucket,
    "cloudfade_left": lambda: cloud_fade(470 - CLOUD_FADE, True),
    "cloudfade_right": lambda: cloud_fade(896, False),
}

ROOM = """<?xml version="1.0" encoding="utf-8"?>
<!-- The main menu's room (made by tools/make_mainmenu_room.py). It runs behind the menu's buttons
     and mosaics, in design coordinates. Objects that turn are placed by their centre through the
     texture offset (tcx, tcy: the point they turn about); the others by drawtype 1. -->
<room>
  <Common name="mainmenu" folder="textures/mainmenu/" StopPrevMusic="0"/>
  <Objects>
    <object type="cloud" id="clouds_left" rect="0,0,470,150" imgclouds="kinds/cloud_a" speed="14"
            imgclouds2="kinds/cloud_b" speed2="-9"/>
    <object type="cloud" id="clouds_right" rect="896,0,470,150" imgclouds="kinds/cloud_b" speed="-11"
            imgclouds2="kinds/cloud_a" speed2="16"/>
    <object type="" id="cloudfade_left" name="cloudfade_left" x="425" y="75" drawtype="1"/>
    <object type="" id="cloudfade_right" name="cloudfade_right" x="941" y="75" drawtype="1"/>
    <object type="light_obj" id="star_glow" name="kinds/glow" x="440" y="90" drawtype="1" mina="0.25" maxa="0.9"
            da="0.25" mint="0.3" maxt="0.9"/>
    <object type="" id="blob_red" name="blob_red" x="435" y="300" drawtype="1"/>
    <object type="" id="blob_yellow" name="blob_yellow" x="435" y="560" drawtype="1"/>
    <object type="" id="blob_blue" name="blob_blue" x="930" y="430" drawtype="1"/>
    <object type="hidden" id="star" name="star" x="440" y="90" drawtype="1"
            animtype="flipflop" minalpha="0.2" maxalpha="1" speed="1" active="1"/>
    <object type="" id="pinwheel_left" name="pinwheel" x="25" y="384" tcx="22" tcy="22" effector="spin"/>
    <object type="" id="pinwheel_right" name="pinwheel" x="1341" y="384" tcx="22" tcy="22" effector="spin"/>
    <object type="" id="brush" name="brush" x="80" y="732" drawtype="1" effector="drift"/>
    <object type="" id="pot" name="pot" x="840" y="560" tcx="24" tcy="22" effector="rock"/>
    <object type="" id="bubble" name="bubble" x="525" y="460" drawtype="1" effector="float"/>
    <object type="" id="bucket" name="bucket" x="520" y="640" drawtype="1" effector="jolt"/>
    <object type="cadrobj" id="wheel" anim="kinds/wheel" x="300" y="710" w="48" h="48" frames="4" tw="192"
            speed="0.12"/>
    <object type="morph_obj" id="tile" name="kinds/tile_red" mname="kinds/tile_blue" x="414" y="714" time="1.5"
            pause="1.5"/>
    <object type="uvspin_obj" id="stripes" name="kinds/stripes" x="910" y="714" time="3"/>
    <object type="particle" id="sparkles" particle="textures/fx/particles/sparkle.ini" x="1136" y="80" w="120"
            h="40" active="1"/>
    <object type="blending_obj" id="burst" name="kinds/burst" x="1000" y="75" drawtype="1" onshow="1" time="0.4"/>
    <object type="delay_loops_sound" id="chime" sound="menuchime" delays="7,11" loop="-1" active="1"/>
  </Objects>
  <effector name="drift" loop="-1">
    <key id="x" time="0" value="80"/>
    <key id="x" time="10" value="1286"/>
    <key id="x" time="20" value="80"/>
  </effector>
  <effector name="spin" loop="-1">
    <key id="a" time="0" value="0"/>
    <key id="a" time="4" value="6.2831853"/>
  </effector>
  <effector type="random" name="rock" tracks="a" minmax="-0.2,0.2" changes="3" dt="1" tbc="0.5"/>
  <effector type="random" name="float" tracks="y" relative="1" minmax="-14,14" changes="3" dt="1.2" tbc="0.3"/>
  <effector type="shake" name="jolt">
    <repeater type="vartime" time="5" offset="2"/>
  </effector>
</room>
"""


def main():
    for name, make in sorted(PICTURES.items()):
        path = os.path.join(ASSETS, FOLDER, name + ".png")
        assetwriter.save_image(make(), path, FOLDER + name + ".png")
    assetwriter.save_text(ROOM, os.path.join(ASSETS, "mainmenu.xml"), "mainmenu.xml")
    assetwriter.finish("make_mainmenu_room.py")


if __name__ == "__main__":
    main()
