#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/*.png): the game runs on the sample data in a
# virtual X display with a fresh per-user folder, driven by tools/take_screenshots.cpp.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build >/dev/null
cmake --build build -j4 --target take_screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The software renderer drawing into the window's surface: without a window manager the display's
# GL viewport keeps the window's first size when the game goes full screen. A renderer named in
# SDL_RENDER_DRIVER takes its place (opengl: the kept-texture path).
XDG_DATA_HOME="$data" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}" ALSOFT_DRIVERS=null \
  xvfb-run -a -s "-screen 0 1366x768x24" ./build/tools/take_screenshots . docs/screenshots
