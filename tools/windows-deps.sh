#!/usr/bin/env bash
# SDL2, zlib, libpng and giflib for the win64 build: compiled by MinGW-w64 from
# Debian's own source packages (SDL2 as a DLL, the others as static libraries)
# into a prefix outside the clone named by their versions (and by this script
# and the toolchain file), so that a later run with the same versions reuses
# it. Prints the prefix.
# Usage: tools/windows-deps.sh   (JOBS sets the build jobs, 4 unless told)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOOLCHAIN=$ROOT/cmake/mingw-w64.cmake
HOST=x86_64-w64-mingw32
CC=$HOST-gcc-posix
AR=$HOST-gcc-ar-posix
JOBS=${JOBS:-4}
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/tube-mingw
FLAGS="-O2 -ffunction-sections -fdata-sections"
SOURCES=(libsdl2 zlib libpng1.6 giflib)

say() { echo "windows-deps: $*" >&2; }
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# apt-get source reads deb-src entries; where there are none, they are derived
# from the deb entries already there, one for one.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# Asked in an empty folder: apt leaves out the files it finds in the current one.
ASK=$(mktemp -d)
trap 'rm -rf "$ASK"' EXIT
source_uris() {
  (cd "$ASK" && apt-get source --print-uris -qq "$1" 2>/dev/null) | grep "\.dsc'" | head -n 1
}
add_source_entries() {
  local list=/etc/apt/sources.list file
  if [ -f "$list" ] && grep -q '^deb ' "$list"; then
    sed -n 's/^deb /deb-src /p' "$list" | $sudo tee /etc/apt/sources.list.d/tube-deb-src.list >/dev/null
  fi
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    case $file in *tube-deb-src-*) continue ;; esac
    grep -qi '^Types:.*\bdeb\b' "$file" || continue
    sed 's/^\(Types:\).*/\1 deb-src/I' "$file" |
      $sudo tee "/etc/apt/sources.list.d/tube-deb-src-$(basename "$file")" >/dev/null
  done
  # A third party's entry without sources fails the update; Debian's still answer.
  $sudo apt-get update -qq >/dev/null 2>&1 || true
}
for package in "${SOURCES[@]}"; do
  [ -n "$(source_uris "$package")" ] && continue
  add_source_entries
  break
done

# The prefix is named by the versions built: each source package's, the
# compiler's, and this recipe's. Which versions apt offers (the security
# suite's, say) is looked up without a download; a pointer under that name
# leads to the prefix built when it was last offered.
recipe=$(cat "$0" "$TOOLCHAIN" | sha256sum | cut -c 1-10)
tail_key=gcc-$($CC -dumpversion)_$recipe
dsc_key() { sed "s/.*\/\([^/]*\)\.dsc\b.*/\1/; s/%[0-9a-fA-F][0-9a-fA-F]/-/g; s/[:~+]/-/g"; }
offered=""
for package in "${SOURCES[@]}"; do
  uri=$(source_uris "$package")
  [ -n "$uri" ] || {
    say "apt-get source knows no $package: no deb-src entry answers"
    exit 1
  }
  offered+=$(echo "$uri" | cut -d "'" -f 2 | dsc_key)_
done
POINTER=$CACHE/${offered}$tail_key.prefix
if [ -f "$POINTER" ] && [ -f "$(cat "$POINTER")/.complete" ]; then
  cat "$POINTER"
  exit 0
fi

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9  # another run builds; this one waits and then finds its prefix
if [ -f "$POINTER" ] && [ -f "$(cat "$POINTER")/.complete" ]; then
  cat "$POINTER"
  exit 0
fi
WORK=$(mktemp -d "$CACHE/build.XXXXXX")
trap 'rm -rf "$WORK" "$ASK"' EXIT
# Each package from the suite apt offers, or failing that (the security suite's
# sources may not answer) from the release's own.
key=""
for package in "${SOURCES[@]}"; do
  mkdir "$WORK/$package"
  for wanted in "$package" ${codename:+"$package/$codename"}; do
    rm -rf "${WORK:?}/$package"/*
    (cd "$WORK/$package" && apt-get source -qq "$wanted") >>"$WORK/source.log" 2>&1 && break
  done
  dsc=$(find "$WORK/$package" -maxdepth 1 -name '*.dsc' | head -n 1)
  [ -n "$dsc" ] && [ -n "$(find "$WORK/$package" -mindepth 1 -maxdepth 1 -type d)" ] || {
    cat "$WORK/source.log" >&2
    say "cannot fetch the source of $package"
    exit 1
  }
  key+=$(echo "$dsc" | dsc_key)_
done
PREFIX=$CACHE/$key$tail_key
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX" >"$POINTER"
  echo "$PREFIX"
  exit 0
fi
say "building ${SOURCES[*]} for $HOST into $PREFIX"
rm -rf "$PREFIX"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$PREFIX/licenses"
start=$SECONDS

folder() { find "$WORK/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

cmake_build() {  # source build-dir cmake-option...
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$FLAGS" "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
    tail -n 40 "$build.log" >&2
    say "cannot build $(basename "$source")"
    exit 1
  }
}

# zlib: its CMake build's shared library wants a resource file that Debian's
# source leaves out, so its library files are compiled here directly.
z=$(folder zlib)
(
  cd "$z"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    $CC $FLAGS -D_LARGEFILE64_SOURCE=1 -c "$f.c" -o "$WORK/z-$f.o"
  done
  $AR rcs "$PREFIX/lib/libz.a" "$WORK"/z-*.o
  cp zlib.h zconf.h "$PREFIX/include/"
  sed -n '/^Copyright notice:/,$p' README >"$PREFIX/licenses/zlib.txt"
) || {
  say "cannot build zlib"
  exit 1
}

# giflib: eight C files.
g=$(folder giflib)
(
  cd "$g"
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    $CC $FLAGS -c "$f.c" -o "$WORK/gif-$f.o"
  done
  $AR rcs "$PREFIX/lib/libgif.a" "$WORK"/gif-*.o
  cp gif_lib.h "$PREFIX/include/"
  cp COPYING "$PREFIX/licenses/giflib.txt"
) || {
  say "cannot build giflib"
  exit 1
}

# libpng for writing only: the programs read no PNG.
p=$(folder libpng1.6)
echo "option READ off" >"$WORK/write-only.dfa"
cmake_build "$p" "$WORK/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DDFA_XTRA="$WORK/write-only.dfa"
cp "$p/LICENSE" "$PREFIX/licenses/libpng.txt"

# SDL2 with only what the window uses on Windows: video, events and the
# window's surface (no renderer: the picture is scaled into the surface). One
# SDL2.dll serves every window program: linked into each, its blitters and
# tables would be there six times over.
s=$(folder libsdl2)
cmake_build "$s" "$WORK/sdl" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_RENDER=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF
cp "$s/LICENSE.txt" "$PREFIX/licenses/SDL2.txt"

touch "$PREFIX/.complete"
echo "$PREFIX" >"$POINTER"
say "built in $((SECONDS - start)) s"
echo "$PREFIX"
