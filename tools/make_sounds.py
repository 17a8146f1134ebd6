#!/usr/bin/python3
"""Synthesises the game's sounds and music and encodes them to Ogg Vorbis with oggenc.

Writes assets/sounds/*.ogg, assets/music/*.ogg and assets/sounds.xml, and the small test
clips under tests/app/sound/data/. Everything is made here from sine waves, noise and
envelopes; the output is deterministic (fixed random seed, fixed Ogg serial numbers), so
running the tool again gives the same files.

Run from anywhere: /usr/bin/python3 tools/make_sounds.py
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
TEST_DATA = os.path.join(ROOT, "tests", "app", "sound", "data")

EFFECT_RATE = 22050
MUSIC_RATE = 22050
TWO_PI = 2.0 * math.pi


# ---- building blocks -------------------------------------------------------------------

def silence(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def note_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def envelope(i, n, attack, release, rate):
    """Linear attack, exponential-ish release to the end of the note."""
    t = i / rate
    a = min(1.0, t / attack) if attack > 0 else 1.0
    remaining = (n - i) / rate
    r = min(1.0, remaining / release) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, rate, amp=0.5, attack=0.005, release=0.05, decay=0.0, harmonics=(1.0,),
         sweep_to=None):
    """A note of a few harmonics; decay is an exponential fade rate per second."""
    n = int(round(seconds * rate))
    out = []
    phase = 0.0
    for i in range(n):
        f = freq if sweep_to is None else freq + (sweep_to - freq) * i / max(1, n - 1)
        phase += TWO_PI * f / rate
        s = 0.0
        for k, h in enumerate(harmonics):
            s += h * math.sin(phase * (k + 1))
        e = envelope(i, n, attack, release, rate)
        if decay:
            e *= math.exp(-decay * i / rate)
        out.append(amp * e * s / sum(harmonics))
    return out


def noise(seconds, rate, amp, rng, smooth=0.0, attack=0.01, release=0.1, decay=0.0):
    """White noise through a one-pole low-pass (smooth in 0..1, higher is darker)."""
    n = int(round(seconds * rate))
    out = []
    y = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        y = smooth * y + (1.0 - smooth) * x
        e = envelope(i, n, attack, release, rate)
        if decay:
            e *= math.exp(-decay * i / rate)
        out.append(amp * e * y)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def place(track, part, start, rate):
    """Adds part into track at start seconds, growing the track as needed."""
    offset = int(round(start * rate))
    if len(track) < offset + len(part):
        track.extend([0.0] * (offset + len(part) - len(track)))
    for i, v in enumerate(part):
        track[offset + i] += v
    return track


def sequence(notes, rate, **kw):
    """notes: list of (start seconds, midi, length seconds, amp)."""
    track = []
    for start, midi, length, amp in notes:
        place(track, tone(note_freq(midi), length, rate, amp=amp, **kw), start, rate)
    return track


def normalise(samples, peak=0.7):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


# ---- encoding --------------------------------------------------------------------------

SERIAL = [1000]


def write_ogg(path, channels, rate, quality, frames):
    """frames: list of samples (mono) or of (left, right) pairs, floats in -1..1."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "in.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(rate)
            data = bytearray()
            for f in frames:
                values = (f,) if channels == 1 else f
                for v in values:
                    v = max(-1.0, min(1.0, v))
                    data += struct.pack("<h", int(round(v * 32767)))
            w.writeframes(bytes(data))
        SERIAL[0] += 1
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(SERIAL[0]), "-o", path, wav_path],
                       check=True)


def effect(name, samples, peak=0.7):
    write_ogg(os.path.join(ASSETS, "sounds", name + ".ogg"), 1, EFFECT_RATE, 0, normalise(samples, peak))


# ---- the game's effects ----------------------------------------------------------------

def make_effects(rng):
    r = EFFECT_RATE
    effect("btnmouseenter", tone(2400, 0.035, r, attack=0.001, release=0.02, decay=60), 0.35)
    effect("btnmousedown", mix(tone(1200, 0.06, r, attack=0.001, release=0.03, decay=50),
                               noise(0.02, r, 0.4, rng, smooth=0.3, attack=0.001, release=0.01)), 0.5)
    effect("mapselectboard", mix(tone(880, 0.09, r, attack=0.001, release=0.04, decay=30),
                                 tone(1320, 0.09, r, amp=0.3, attack=0.001, release=0.04, decay=30)), 0.5)
    effect("flywindow", noise(0.4, r, 0.8, rng, smooth=0.85, attack=0.15, release=0.2), 0.45)
    effect("showtutorial", sequence([(0.0, 79, 0.3, 0.5), (0.12, 84, 0.4, 0.5)], r,
                                    harmonics=(1.0, 0.3, 0.1), decay=6), 0.55)
    # Under 0.25 s: less than one decoding chunk.
    effect("fillcell", tone(520, 0.08, r, attack=0.002, release=0.03, decay=25, sweep_to=780), 0.5)
    effect("fillarea", sequence([(0.0, 72, 0.2, 0.5), (0.07, 76, 0.2, 0.5), (0.14, 79, 0.2, 0.5),
                                 (0.21, 84, 0.3, 0.5)], r, harmonics=(1.0, 0.4), decay=8), 0.55)
    effect("colorselected", tone(1046, 0.1, r, attack=0.002, release=0.05, decay=20,
                                 harmonics=(1.0, 0.2)), 0.45)
    effect("colorcomplete", sequence([(0.0, 72, 0.8, 0.4), (0.0, 76, 0.8, 0.3), (0.0, 79, 0.8, 0.3),
                                      (0.1, 84, 0.7, 0.3)], r, harmonics=(1.0, 0.5, 0.2), decay=4), 0.6)
    effect("hint", sequence([(0.0, 88, 0.25, 0.4), (0.08, 91, 0.25, 0.4), (0.16, 96, 0.4, 0.4)], r,
                            harmonics=(1.0, 0.2), decay=7), 0.5)
    # One beep; "sounds.xml" plays it three times.
    effect("timeup", tone(440, 0.22, r, attack=0.005, release=0.05, harmonics=(1.0, 0.5, 0.3)), 0.55)
    effect("gotstar", sequence([(0.0, 91, 0.5, 0.5), (0.0, 98, 0.5, 0.25)], r,
                               harmonics=(1.0, 0.3), decay=6), 0.6)
    effect("drop_tool", mix(tone(300, 0.12, r, attack=0.002, release=0.05, decay=25, sweep_to=180),
                            noise(0.05, r, 0.3, rng, smooth=0.5, attack=0.001, release=0.03)), 0.5)
    effect("need_tool", sequence([(0.0, 64, 0.12, 0.5), (0.14, 60, 0.18, 0.5)], r,
                                 harmonics=(1.0, 0.5, 0.3)), 0.45)
    effect("wrong", tone(180, 0.2, r, attack=0.005, release=0.05, harmonics=(1.0, 0.7, 0.5, 0.3)), 0.45)
    effect("move", noise(0.12, r, 0.8, rng, smooth=0.7, attack=0.01, release=0.06), 0.4)
    effect("clockticking", mix(*[place([], mix(tone(2000, 0.02, r, attack=0.0005, release=0.01, decay=120),
                                                 noise(0.01, r, 0.3, rng, attack=0.0005, release=0.005)),
                                            t, r) for t in (0.0, 0.5)]), 0.35)
    effect("ho_item_found", sequence([(0.0, 76, 0.2, 0.5), (0.09, 83, 0.35, 0.5)], r,
                                     harmonics=(1.0, 0.3), decay=6), 0.55)
    effect("collection_item_catch", sequence([(0.0, 84, 0.15, 0.5), (0.06, 88, 0.15, 0.5),
                                              (0.12, 91, 0.3, 0.5)], r, decay=8), 0.5)
    effect("tip", tone(1568, 0.25, r, attack=0.002, release=0.1, decay=10, harmonics=(1.0, 0.2)), 0.4)
    effect("onwin", sequence([(0.0, 72, 0.3, 0.5), (0.15, 76, 0.3, 0.5), (0.3, 79, 0.3, 0.5),
                              (0.45, 84, 0.6, 0.5)], r, harmonics=(1.0, 0.4, 0.2), decay=3), 0.6)
    # The game's name, sung by a little choir of three voices.
    effect("gamename", sequence([(0.0, 67, 0.35, 0.4), (0.0, 71, 0.35, 0.3), (0.3, 69, 0.35, 0.4),
                                 (0.3, 72, 0.35, 0.3), (0.6, 71, 0.6, 0.4), (0.6, 74, 0.6, 0.3),
                                 (0.6, 79, 0.6, 0.25)], r, attack=0.04, release=0.15,
                                harmonics=(1.0, 0.6, 0.3, 0.15)), 0.6)

    # Level complete: a stereo fanfare of 1.5 s, the left and right voices a little apart.
    notes = [(0.0, 67), (0.18, 72), (0.36, 76), (0.54, 79)]
    left = sequence([(t, m, 0.5, 0.5) for t, m in notes] + [(0.72, 84, 0.78, 0.6)], r,
                    harmonics=(1.0, 0.5, 0.25), decay=2)
    right = sequence([(t + 0.01, m + 12, 0.5, 0.3) for t, m in notes] + [(0.72, 79, 0.78, 0.5)], r,
                     harmonics=(1.0, 0.3), decay=2)
    n = max(len(left), len(right))
    left += [0.0] * (n - len(left))
    right += [0.0] * (n - len(right))
    top = max(max(abs(v) for v in left), max(abs(v) for v in right))
    frames = [(a * 0.7 / top, b * 0.7 / top) for a, b in zip(left, right)]
    write_ogg(os.path.join(ASSETS, "sounds", "levelcomplete.ogg"), 2, r, 0, frames)


# ---- music -----------------------------------------------------------------------------

def make_track(path, seconds, bpm, root, progression, melody_seed, rng):
    """A gentle loop: pad chords, a bass line and a pentatonic melody, exactly seconds long."""
    r = MUSIC_RATE
    beat = 60.0 / bpm
    total = int(round(seconds * r))
    track = [0.0] * total
    scale = [0, 2, 4, 7, 9, 12, 14, 16]
    mrng = random.Random(melody_seed)
    bars = int(seconds / (4 * beat))
    for bar in range(bars):
        chord = progression[bar % len(progression)]
        start = bar * 4 * beat
        for interval in (0, 4, 7):
            place(track, tone(note_freq(root + chord + interval), 4 * beat, r, amp=0.12, attack=0.3,
                              release=0.6, harmonics=(1.0, 0.3)), start, r)
        for b in range(4):
            place(track, tone(note_freq(root - 12 + chord + (7 if b % 2 else 0)), beat * 0.9, r, amp=0.25,
                              attack=0.01, release=0.2, decay=2, harmonics=(1.0, 0.5)), start + b * beat, r)
        for eighth in range(8):
            if mrng.random() < 0.35:
                continue
            midi = root + 12 + scale[mrng.randrange(len(scale))]
            place(track, tone(note_freq(midi), beat * 0.45, r, amp=0.18, attack=0.005, release=0.1,
                              decay=4, harmonics=(1.0, 0.25)), start + eighth * beat / 2, r)
    del track[total:]
    # Fade the last few milliseconds so the loop point does not click.
    fade = int(0.02 * r)
    for i in range(fade):
        track[total - 1 - i] *= i / fade
        track[i] *= i / fade
    write_ogg(path, 1, r, -1, normalise(track, 0.6))


def make_music(rng):
    music = os.path.join(ASSETS, "music")
    make_track(os.path.join(music, "mainmenu.ogg"), 12.0, 80, 60, [0, 5, 9, 7], 11, rng)
    make_track(os.path.join(music, "game1.ogg"), 9.6, 100, 62, [0, 7, 9, 5], 21, rng)
    make_track(os.path.join(music, "game2.ogg"), 9.6, 100, 57, [0, 5, 7, 5], 22, rng)
    make_track(os.path.join(music, "game3.ogg"), 9.6, 100, 64, [0, 9, 5, 7], 23, rng)


# ---- test clips --------------------------------------------------------------------------

def make_test_clips():
    # 0.15 s of mono at 22.05 kHz: 3308 samples, 6616 bytes of PCM, well under one chunk.
    mono = tone(660, 0.15, 22050, amp=0.5, attack=0.002, release=0.002)
    write_ogg(os.path.join(TEST_DATA, "short_mono.ogg"), 1, 22050, 0, mono)
    # 0.4 s of stereo at 44.1 kHz: 70560 bytes of PCM, two chunks. Full level from the first to
    # the last sample, so its length can be measured in the output.
    left = tone(440, 0.4, 44100, amp=0.5, attack=0.001, release=0.001)
    right = tone(550, 0.4, 44100, amp=0.5, attack=0.001, release=0.001)
    write_ogg(os.path.join(TEST_DATA, "two_chunks_stereo.ogg"), 2, 44100, 0, list(zip(left, right)))


# ---- sounds.xml --------------------------------------------------------------------------

SOUNDS_XML = """<?xml version="1.0" encoding="utf-8"?>
<!-- The game's sounds and music. Made by tools/make_sounds.py.
     music, music1: music playlists (one track current, cross-faded);
     sound: effects; voice: voices. "name" is the file under assets/ without ".ogg".
     loop: number of plays (-1 loops without end); volume: 0..1; delay: seconds before each start. -->
<sounds>
  <music id="mainmenu" name="music/mainmenu" loop="-1" volume="0.8"/>

  <music1 id="game1" name="music/game1" volume="0.7"/>
  <music1 id="game2" name="music/game2" volume="0.7"/>
  <music1 id="game3" name="music/game3" volume="0.7"/>

  <sound id="btnmouseenter" name="sounds/btnmouseenter" volume="0.6"/>
  <sound id="btnmousedown" name="sounds/btnmousedown"/>
  <sound id="mapselectboard" name="sounds/mapselectboard"/>
  <sound id="flywindow" name="sounds/flywindow" volume="0.7"/>
  <sound id="showtutorial" name="sounds/showtutorial" delay="0.5"/>
  <sound id="fillcell" name="sounds/fillcell" volume="0.8"/>
  <sound id="fillarea" name="sounds/fillarea"/>
  <sound id="colorselected" name="sounds/colorselected" volume="0.8"/>
  <sound id="colorcomplete" name="sounds/colorcomplete"/>
  <sound id="hint" name="sounds/hint"/>
  <sound id="timeup" name="sounds/timeup" loop="3"/>
  <sound id="levelcomplete" name="sounds/levelcomplete"/>
  <sound id="gotstar" name="sounds/gotstar"/>
  <sound id="drop_tool" name="sounds/drop_tool"/>
  <sound id="need_tool" name="sounds/need_tool"/>
  <sound id="wrong" name="sounds/wrong"/>
  <sound id="move" name="sounds/move"/>
  <sound id="clockticking" name="sounds/clockticking" volume="0.7"/>
  <sound id="ho_item_found" name="sounds/ho_item_found"/>
  <sound id="collection_item_catch" name="sounds/collection_item_catch"/>
  <sound id="tip" name="sounds/tip"/>
  <sound id="onwin" name="sounds/onwin"/>
  <!-- The main menu room's chime: a room rings its sounds through this list. -->
  <sound id="menuchime" name="sounds/tip"/>

  <voice id="gamename" name="sounds/gamename"/>
</sounds>
"""


def main():
    rng = random.Random(20240601)
    make_effects(rng)
    make_music(rng)
    make_test_clips()
    with open(os.path.join(ASSETS, "sounds.xml"), "w", newline="\n") as f:
        f.write(SOUNDS_XML)
    total = 0
    for folder in (os.path.join(ASSETS, "sounds"), os.path.join(ASSETS, "music"), TEST_DATA):
        for name in sorted(os.listdir(folder)):
            total += os.path.getsize(os.path.join(folder, name))
    print("sounds written, %d KB in all" % (total // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
