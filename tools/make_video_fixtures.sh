#!/usr/bin/env bash
# Makes the small Theora clips under tests/fixtures/video/ (development time only: the
# clips are committed, so building and testing need neither ffmpeg nor an encoder).
# Needs Debian's ffmpeg and a configured build (for make_cropped_clip).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
OUT=tests/fixtures/video
mkdir -p "$OUT"
FF=(ffmpeg -hide_banner -loglevel error -y)

# 56x40 (coded 64x48), 25 fps, 1 s of a moving pattern with a Vorbis stream beside it.
"${FF[@]}" -f lavfi -i testsrc=s=56x40:r=25:d=1 -f lavfi -i sine=frequency=440:duration=1 \
  -pix_fmt yuv420p -c:v libtheora -q:v 5 -c:a libvorbis -ac 1 -ar 22050 -q:a 0 "$OUT/moving420.ogv"
# The same pattern in 4:4:4.
"${FF[@]}" -f lavfi -i testsrc=s=56x40:r=25:d=1 -pix_fmt yuv444p -c:v libtheora -q:v 5 "$OUT/moving444.ogv"
# 10 fps: one red frame, then duplicate-frame packets, then one blue frame.
"${FF[@]}" -filter_complex \
  "color=c=red:s=32x32:r=10:d=1[a];color=c=blue:s=32x32:r=10:d=1[b];[a][b]concat=n=2:v=1:a=0" \
  -pix_fmt yuv420p -c:v libtheora -q:v 7 "$OUT/redblue.ogv"
# Split alpha, 64x32: red colour on the left; on the right white (opaque) over black (clear).
"${FF[@]}" -f lavfi -i color=c=red:s=32x32:r=10:d=1 -f lavfi -i color=c=white:s=32x16:r=10:d=1 \
  -f lavfi -i color=c=black:s=32x16:r=10:d=1 -filter_complex "[1][2]vstack[a];[0][a]hstack" \
  -pix_fmt yuv420p -c:v libtheora -q:v 7 "$OUT/splitalpha.ogv"
# An Ogg file without a Theora stream.
"${FF[@]}" -f lavfi -i sine=frequency=440:duration=0.2 -c:a libvorbis -ac 1 -ar 22050 "$OUT/audioonly.ogg"
# A picture region at an offset inside the coded frame.
cmake --build build --target make_cropped_clip >/dev/null
./build/tools/make_cropped_clip "$OUT/cropped.ogv"
ls -l "$OUT"
