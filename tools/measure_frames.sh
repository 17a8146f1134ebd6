#!/usr/bin/env bash
# Measures what the game's frames cost on a virtual display (Xvfb, 1366x768, its OpenGL Mesa's
# software rasteriser): CPU of the whole process over a window of seconds, frames a second, the
# longest frame, the first frame after start, the longest frame while the map first opens (after
# the name dialog, with the main thread's CPU time in it) and the peak resident memory. On the
# main menu and in levels, for the default renderer, the software renderer, and a display without
# OpenGL ("nogl": the game falls back to the software renderer and nothing waits for the
# display). Run by hand, never by CI; needs xvfb and Mesa's software OpenGL (xvfb,
# libgl1-mesa-dri). Every run starts the game afresh with a new player.
#
#   tools/measure_frames.sh [build folder] [seconds]
#
# The build folder (default build-measure) is configured RelWithDebInfo if new.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-measure}
seconds=${2:-10}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target measure_frames >/dev/null

levels=$(grep -c '<level ' assets/stages.xml)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One run: renderer (default|software|nogl), screen (menu|level), level, seconds.
run() {
  local renderer=$1 screen=$2 level=$3 secs=$4 glx=+extension
  rm -rf "${data:?}"/*
  local env=(XDG_DATA_HOME="$data" HOME="$data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null)
  [ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software)
  [ "$renderer" = nogl ] && glx=-extension
  env "${env[@]}" xvfb-run -a -s "-screen 0 1366x768x24 $glx GLX" \
    "$build/tools/measure_frames" . "$screen" "$level" "$secs" 2>/dev/null | tail -n 1
}

printf '%-9s %-11s %s\n' renderer screen figures
for renderer in default software nogl; do
  printf '%-9s %-11s %s\n' "$renderer" "main menu" "$(run "$renderer" menu 0 "$seconds")"
  printf '%-9s %-11s %s\n' "$renderer" "level 1" "$(run "$renderer" level 1 "$seconds")"
done
# Every shipped level with the default renderer: its peak memory above all.
for level in $(seq 1 "$levels"); do
  printf '%-9s %-11s %s\n' default "level $level" "$(run default level "$level" 3)"
done
