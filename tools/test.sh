#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a normal build (GCC), and one
# with clang's AddressSanitizer and UndefinedBehaviorSanitizer. Tests run headless.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/install-deps.sh

JOBS="$(nproc)"
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export SDL_NO_SIGNAL_HANDLERS=1 DBUS_SESSION_BUS_ADDRESS=disabled:
# No test may touch a real user folder.
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/data"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== includes: every folder includes only its own floor or lower, no library circles =="
/usr/bin/python3 tools/check_includes.py

echo "== sanitizer build (clang: ASan + UBSan with float-to-integer conversions) =="
# clang, not GCC: GCC's UBSan does not check a float converted to an integer out of range. The
# folder is not the GCC sanitizer build's, so a build-asan configured by hand stays as it is.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVENDIRA_SANITIZE=ON \
  -DVENDIRA_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$JOBS"
ctest --test-dir build-sanitize --output-on-failure -j"$JOBS" --timeout 600

echo "== fuzz: the XML, INI, term-table, room-description and picture readers under libFuzzer for a few seconds each =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVENDIRA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$JOBS" --target fuzz_xml fuzz_ini fuzz_terms fuzz_roomdescription fuzz_image
for target in xml ini terms roomdescription image; do
  # libFuzzer adds inputs to its corpus folder, so it works on a copy of the seeds.
  corpus="$PWD/build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  seeds="$target"
  [[ $target == roomdescription ]] && seeds=room
  if [[ $target == image ]]; then
    # One small picture in each format the image library reads, written afresh.
    /usr/bin/python3 tools/make_image_corpus.py "$corpus"
  else
    cp tests/fuzz/corpus/"$seeds"/* "$corpus"/
  fi
  [[ $target == terms ]] && cp assets/termins.xml "$corpus"/
  [[ $target == roomdescription ]] && cp assets/mainmenu.xml "$corpus"/
  dict=(-dict="$PWD/tests/fuzz/xml.dict")
  [[ $target == ini ]] && dict=(-dict="$PWD/tests/fuzz/ini.dict")
  [[ $target == roomdescription ]] && dict=(-dict="$PWD/tests/fuzz/room.dict")
  [[ $target == image ]] && dict=()
  # Each input is bounded in time as in memory: one that runs longer than -timeout seconds is
  # reported (and saved) as a hang, and fails the stage like a crash. The bound is in seconds of
  # the clock, not of the CPU: the dearest inputs found take a second of CPU (a room description
  # of 30 KB), which on a machine busy enough to give the fuzzer a twenty-fifth of a core is 25
  # seconds, so the bound is 60; an input that hangs runs for minutes. The build stops at the
  # first undefined-behaviour finding (-fno-sanitize-recover=all), so those fail it too.
  # The image library asks for what a header says and copes when it is refused (a negative
  # row length, say): the allocator answers null there, as it does in the game.
  options="$ASAN_OPTIONS"
  [[ $target == image ]] && options="$ASAN_OPTIONS:allocator_may_return_null=1"
  if ! ASAN_OPTIONS="$options" "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="${FUZZ_SECONDS:-10}" -rss_limit_mb=2048 \
      -timeout="${FUZZ_INPUT_SECONDS:-60}" \
      "${dict[@]}" -artifact_prefix="$PWD/build-fuzz/" "$corpus" \
      >"build-fuzz/fuzz_$target.log" 2>&1; then
    cat "build-fuzz/fuzz_$target.log"
    exit 1
  fi
  echo "fuzz_$target: $(grep -E '^Done' "build-fuzz/fuzz_$target.log")"
done

echo "== normal build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDIRA_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 300

echo "== every test program run whole, in one process =="
# ctest runs each case in a process of its own; state one case leaves behind for the next
# (a listener left set, a global not reset) shows only when a program runs all its cases in
# one process. Each program runs its cases twice, each time in another random order, so a case
# that needs another to run first, or leaves state for the next, fails here; the seed printed
# repeats the order (--gtest_random_seed). The environment is the one tests/CMakeLists.txt gives
# ctest.
seed=$((RANDOM % 99999 + 1))
echo "shuffle seed $seed"
whole_failed=0
declare -A whole_pids=()
for program in build/tests/*_tests; do
  [[ -x $program ]] || continue
  (cd build/tests && exec env VENDIRA_SOURCE_DIR="$OLDPWD" "./${program##*/}" --gtest_brief=1 --gtest_shuffle \
    --gtest_random_seed="$seed" --gtest_repeat=2) \
    >"$program.whole.log" 2>&1 &
  whole_pids[$program]=$!
done
for program in "${!whole_pids[@]}"; do
  if wait "${whole_pids[$program]}"; then
    echo "${program##*/}: $(grep -E '^\[  PASSED  \]' "$program.whole.log")"
  else
    cat "$program.whole.log"
    echo "${program##*/} failed when run whole"
    whole_failed=1
  fi
done
[[ $whole_failed == 0 ]]
