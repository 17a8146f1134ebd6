#!/usr/bin/env bash
# Measures what the game costs on a virtual display (Xvfb, 1366x768, its OpenGL Mesa's software
# rasteriser), per renderer, on these screens: the start-up up to a settled main menu (the logos
# left to run), the main menu idle, level 1 idle (no input, the pointer resting), painting level 1
# by dragging, and opening level 1 (from the click on the map); then opening every shipped level
# (the longest turn of the loop, the peak memory). Each row is one line of measure_frames
# (tools/measure_frames.cpp says what each figure is) and the renderer the game drew with, as its
# log names it (its "renderer driver" line). Opening rows add every
# turn of the loop over 30 ms ("long=" wall ms/main thread's CPU ms/of it in the kernel, in order). Run by hand,
# never by CI; needs xvfb and Mesa's software OpenGL (xvfb, libgl1-mesa-dri). Every run starts the
# game afresh with a new player.
#
#   tools/measure_frames.sh [build folder] [seconds] [other source folder]
#
# SESSION=big measures big pictures instead: a copy of the data, made for the run in a temporary
# folder and removed after, whose first stage holds the shipped 10 x 8 heart and pictures of 64 x 64,
# 256 x 256, 512 x 512 and 1024 x 1024 cells (diagonal stripes of twelve colours). Per renderer and
# picture: idle, painting, zoom + pan (the wheel and a right drag, one event a frame) and opening,
# each row with its peak memory; then the map with all five thumbnails. Compare the big pictures
# with the heart of the same run:
#
#   SESSION=big RENDERERS=software tools/measure_frames.sh build-measure 5
#
# Renderers (the environment variable RENDERERS, a list, default "default software opengl"):
# "default" as the game picks it; "software" SDL's software renderer drawing into the window's own
# surface (SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0); "opengl" the OpenGL renderer
# forced (SDL_RENDER_DRIVER=opengl).
#
# The build folder (default build-measure) is configured RelWithDebInfo if new. With another
# source folder (an older version of the game, built the same way in its own build-measure), each
# row is measured for both, alternating, the other's first: on a loaded machine only the ratios
# of neighbouring runs count. A screen that a version's measure_frames does not know (its usage
# line does not name it) leaves that version's row empty.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-measure}
seconds=${2:-10}
other=${3:-}
renderers=${RENDERERS:-default software opengl}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j3 --target measure_frames >/dev/null
if [ -n "$other" ]; then
  [ -f "$other/build-measure/CMakeCache.txt" ] ||
    cmake -S "$other" -B "$other/build-measure" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$other/build-measure" -j3 --target measure_frames >/dev/null
fi

levels=$(grep -c '<level ' assets/stages.xml)
data=$(mktemp -d)
big=
trap 'rm -rf "$data" ${big:+"$big"}' EXIT

# The big-picture data: the assets copied, the pictures written, the first stage replaced.
big_sides="64 256 512 1024"
make_big_data() {
  big=$(mktemp -d)
  cp -r assets "$big/assets"
  python3 - "$big/assets" $big_sides <<'PY'
import re, struct, sys, zlib
assets, sides = sys.argv[1], [int(s) for s in sys.argv[2:]]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
levels = []
for side in sides:
    palette = b"".join(bytes((20 * i, 250 - 15 * i, (90 * i) % 256)) for i in range(12))
    rows = b"".join(b"\0" + bytes(((x + y) // 3) % 12 for x in range(side)) for y in range(side))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 3, 0, 0, 0)) +
           chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
    with open(f"{assets}/textures/pics/big{side}.png", "wb") as out:
        out.write(png)
    levels.append(f'<level filename="big{side}.png" name="Big {side}" tileset="Classic" laytype="0" '
                  f'maxerrors="3" previewtype="0" stars="complete;complete;complete;complete"/>')
path = f"{assets}/stages.xml"
text = open(path).read()
heart = re.search(r'<level filename="heart.png".*?/>', text, re.S).group(0)
text = re.sub(r'(<stage\b[^>]*>).*?(</stage>)', lambda m: m.group(1) + heart + "".join(levels) + m.group(2),
              text, count=1, flags=re.S)
open(path, "w").write(text)
PY
}

# The screens a measure_frames knows: the list its usage line names ("menu|level|paint|open").
screens_of() {
  local usage
  usage=$("$1" 2>&1 || true)
  sed -n 's/.*<repository folder> \([a-z|]*\) .*/\1/p' <<<"$usage" | head -n 1
}
this_program=$build/tools/measure_frames
this_screens=$(screens_of "$this_program")
other_program=
other_screens=
if [ -n "$other" ]; then
  other_program=$other/build-measure/tools/measure_frames
  other_screens=$(screens_of "$other_program")
fi

# The renderer the game drew with, from the log of the run just made.
path_of_run() {
  local log=$data/Norwend/Vendira2/log.txt line
  [ -f "$log" ] || return 0
  line=$(grep -m 1 -i 'renderer driver' "$log" || true)
  [ -n "$line" ] && printf ' path="%s"' "$line"
  return 0
}

# One run: source folder, program, its screens, renderer, screen, level, seconds.
run() {
  local source=$1 program=$2 known=$3 renderer=$4 screen=$5 level=$6 secs=$7
  case "|$known|" in
    *"|$screen|"*) ;;
    *) return 0 ;;  # this version cannot measure it: the row stays empty
  esac
  rm -rf "${data:?}"/*
  local env=(XDG_DATA_HOME="$data" HOME="$data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null)
  case "$renderer" in
    software) env+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) ;;
    opengl) env+=(SDL_RENDER_DRIVER=opengl) ;;
  esac
  local err=$data.err figures turns
  figures=$(env "${env[@]}" xvfb-run -a -s "-screen 0 1366x768x24 +extension GLX" \
    "$program" "$source" "$screen" "$level" "$secs" 2>"$err" | tail -n 1)
  turns=$(sed -n 's/^measure_frames: turn //p' "$err" | paste -sd ' ' -)
  rm -f "$err"
  printf '%s' "$figures"
  [ -n "$turns" ] && printf ' long=%s' "${turns// /,}"
  path_of_run
}

# One row, for the other source folder first when there is one.
row() {
  local renderer=$1 name=$2 screen=$3 level=$4 secs=$5
  if [ -n "$other" ]; then
    printf '%-9s %-13s %-6s %s\n' "$renderer" "$name" other \
      "$(run "$other" "$other_program" "$other_screens" "$renderer" "$screen" "$level" "$secs")"
  fi
  printf '%-9s %-13s %-6s %s\n' "$renderer" "$name" this \
    "$(run "$PWD" "$this_program" "$this_screens" "$renderer" "$screen" "$level" "$secs")"
}

printf '%-9s %-13s %-6s %s\n' renderer screen build figures
if [ "${SESSION:-}" = big ]; then
  [ -z "$other" ] || { echo "SESSION=big measures this build only" >&2; exit 2; }
  make_big_data
  names=("10x8" $(for side in $big_sides; do printf '%sx%s ' "$side" "$side"; done))
  for renderer in $renderers; do
    for level in $(seq 1 ${#names[@]}); do
      name=${names[$((level - 1))]}
      for screen in level paint zoom open; do
        secs=$seconds
        [ "$screen" = open ] && secs=2
        printf '%-9s %-13s %-6s %s\n' "$renderer" "$screen $name" this \
          "$(run "$big" "$this_program" "$this_screens" "$renderer" "$screen" "$level" "$secs")"
      done
    done
    printf '%-9s %-13s %-6s %s\n' "$renderer" "map" this \
      "$(run "$big" "$this_program" "$this_screens" "$renderer" map 0 2)"
  done
  exit 0
fi
for renderer in $renderers; do
  row "$renderer" "start-up" start 0 0
  row "$renderer" "main menu" menu 0 "$seconds"
  row "$renderer" "level idle" level 1 "$seconds"
  row "$renderer" "painting" paint 1 "$seconds"
  row "$renderer" "level opening" open 1 2
done
for renderer in $renderers; do
  for level in $(seq 1 "$levels"); do
    row "$renderer" "open level $level" open "$level" 2
  done
done
