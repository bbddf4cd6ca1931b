#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that one of the make commands needs,
# where missing, through apt-get (and sudo when not root).
# Usage: tools/install-deps.sh run|build|test|deb [extra-package ...]
#   run    building and running the demo: compiler, CMake, SDL2
#   build  the same and libpng and giflib, for the capture tool (PNG and GIF)
#          and the gallery
#   test   the same and GoogleTest, Xvfb, a window manager and the X tools of
#          the window test, pkg-config for the package test,
#          clang with the sanitizer and fuzzer runtime of its own version, and
#          clang-format 14, whose layout the tree follows
#   deb    the build set and what makes the Debian package: dpkg-dev, python3
#          for the manual pages, and man-db to read them
set -euo pipefail

run=(cmake make g++ libsdl2-dev)
build=("${run[@]}" libpng-dev libgif-dev)
test=("${build[@]}" libgtest-dev xvfb xdotool x11-apps imagemagick netpbm libx11-dev openbox pkg-config
      clang)
deb=("${build[@]}" dpkg-dev python3 man-db)

case ${1:-} in
  run) packages=("${run[@]}") ;;
  build) packages=("${build[@]}") ;;
  test) packages=("${test[@]}") ;;
  deb) packages=("${deb[@]}") ;;
  *)
    echo "usage: tools/install-deps.sh run|build|test|deb [extra-package ...]" >&2
    exit 2
    ;;
esac
set_name=$1
shift
packages+=("$@")

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=""
update_once() {
  [ -n "$updated" ] && return 0
  $sudo apt-get update -qq
  updated=1
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# Whether apt can install the package; a fresh machine's empty lists are read first.
known() {
  apt-cache show "$1" >/dev/null 2>&1 && return 0
  [ -n "$updated" ] && return 1
  update_once
  apt-cache show "$1" >/dev/null 2>&1
}

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  update_once
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"
[ "$set_name" = test ] || exit 0

# The runtime of the clang that is installed, whichever release's default it
# is: libclang-rt-N-dev where the release packs it apart, else the older
# libclang-common-N-dev that holds it.
major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$major" ]; then
  echo "install-deps: cannot tell the version of clang; its runtime is left out" >&2
  exit 0
fi
runtime=libclang-rt-$major-dev
if ! installed "$runtime" && ! known "$runtime"; then runtime=libclang-common-$major-dev; fi
install_missing "$runtime"

# The format check needs exactly clang-format 14; a release without it skips
# the check (tools/check-format.sh says so).
if installed clang-format-14 || known clang-format-14; then install_missing clang-format-14; fi
