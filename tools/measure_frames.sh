#!/usr/bin/env bash
# Measures what the game's frames cost on a virtual display (Xvfb, 1366x768, its OpenGL Mesa's
# software rasteriser), with the default renderer and with SDL's software renderer, on four
# screens: the main menu idle, level 1 idle (no input, the pointer resting), painting level 1 by
# dragging, and opening level 1 (from the click on the map); then opening every shipped level
# with the default renderer (the longest frame, the peak memory). Each row is one line of
# measure_frames (tools/measure_frames.cpp says what each figure is): CPU of the process, of the
# main thread and of the rasteriser threads, frames drawn and presented a second, CPU per drawn
# frame, the longest frame, the first present, peak memory, and SDL's draw work per drawn frame.
# Run by hand, never by CI; needs xvfb and Mesa's software OpenGL (xvfb, libgl1-mesa-dri). Every
# run starts the game afresh with a new player.
#
#   tools/measure_frames.sh [build folder] [seconds] [other source folder]
#
# The build folder (default build-measure) is configured RelWithDebInfo if new. With another
# source folder (an older version of the game, built the same way in its own build-measure), each
# row is measured for both, alternating, the other's first: on a loaded machine only the ratios
# of neighbouring runs count.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-measure}
seconds=${2:-10}
other=${3:-}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j3 --target measure_frames >/dev/null
if [ -n "$other" ]; then
  [ -f "$other/build-measure/CMakeCache.txt" ] ||
    cmake -S "$other" -B "$other/build-measure" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$other/build-measure" -j3 --target measure_frames >/dev/null
fi

levels=$(grep -c '<level ' assets/stages.xml)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One run: source folder, program, renderer (default|software), screen, level, seconds.
run() {
  local source=$1 program=$2 renderer=$3 screen=$4 level=$5 secs=$6
  rm -rf "${data:?}"/*
  local env=(XDG_DATA_HOME="$data" HOME="$data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null)
  [ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software)
  env "${env[@]}" xvfb-run -a -s "-screen 0 1366x768x24 +extension GLX" \
    "$program" "$source" "$screen" "$level" "$secs" 2>/dev/null | tail -n 1
}

# One row, for the other source folder first when there is one.
row() {
  local renderer=$1 name=$2 screen=$3 level=$4 secs=$5
  if [ -n "$other" ]; then
    printf '%-9s %-13s %-6s %s\n' "$renderer" "$name" other \
      "$(run "$other" "$other/build-measure/tools/measure_frames" "$renderer" "$screen" "$level" "$secs")"
  fi
  printf '%-9s %-13s %-6s %s\n' "$renderer" "$name" this \
    "$(run "$PWD" "$build/tools/measure_frames" "$renderer" "$screen" "$level" "$secs")"
}

printf '%-9s %-13s %-6s %s\n' renderer screen build figures
for renderer in default software; do
  row "$renderer" "main menu" menu 0 "$seconds"
  row "$renderer" "level idle" level 1 "$seconds"
  row "$renderer" "painting" paint 1 "$seconds"
  row "$renderer" "level opening" open 1 2
done
for level in $(seq 1 "$levels"); do
  row default "open level $level" open "$level" 2
done
