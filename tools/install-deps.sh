#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with (root or sudo).
set -euo pipefail
PKGS=(
  cmake g++ make pkg-config git
  clang libclang-rt-14-dev  # the fuzz targets (libFuzzer)
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libopenal-dev libvorbis-dev libogg-dev libtheora-dev libtinyxml-dev
  # the asset tools under tools/: their output is committed, but the tests run them with --check
  # (through /usr/bin/python3) to prove the committed files are up to date
  python3 python3-pil vorbis-tools fonts-dejavu-core
  # mke2fs, mkfs.btrfs, mkfs.xfs: the saves' tests make small real disks (run as the superuser;
  # skipped otherwise)
  e2fsprogs btrfs-progs xfsprogs
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
