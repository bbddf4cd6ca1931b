#!/usr/bin/env bash
# The Windows kit (make windows-sdk) as a programmer uses it, from Linux with
# MinGW-w64: unzipped into a folder of its own, the release tests' program
# (tests/consumer: text in the library's font, shapes, a ramp) built against
# it with CMake (the kit's toolchain file and package; also with SDL2 from
# another prefix) and with pkg-config (the kit's files only), run under wine:
# its frame is the native build's, byte for byte, with the font found beside
# the program or from the program's folder in the kit, never from a folder of
# the build; the window form of the program is a GUI program that links SDL2
# through the kit and starts.
# Usage: windows_sdk.sh KIT.zip NATIVE_BUILD_DIR [NATIVE_FLAGS]
#   (exit 77: no kit or no wine)
set -u

KIT_ZIP=${1:?usage: windows_sdk.sh KIT.zip NATIVE_BUILD_DIR [NATIVE_FLAGS]}
NATIVE=${2:?usage: windows_sdk.sh KIT.zip NATIVE_BUILD_DIR [NATIVE_FLAGS]}
NATIVE_FLAGS=${3:-}
CXX=x86_64-w64-mingw32-g++-posix
for tool in wine unzip pkg-config cmake "$CXX"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (make test installs it)"
    exit 77
  fi
done
if [ ! -f "$KIT_ZIP" ]; then
  echo "SKIP: no kit at $KIT_ZIP (make windows-sdk makes it)"
  exit 77
fi
. "$(dirname "$0")/checks.sh"
export WINEPREFIX=$WORK/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; rm -rf "$WORK"' EXIT
ok() { echo "ok: $*"; }

# The kit, unzipped as a user would, into a folder whose name has a space and
# a letter beyond ASCII.
mkdir -p "$WORK/sdk ü"
unzip -q "$KIT_ZIP" -d "$WORK/sdk ü" || { echo "FAIL: cannot unzip $KIT_ZIP"; exit 1; }
KIT=$WORK/sdk\ ü/$(basename "$KIT_ZIP" .zip)
[ -d "$KIT" ] || { echo "FAIL: the kit does not unzip to $(basename "$KIT")"; exit 1; }
VERSION=$(basename "$KIT" | sed 's/^tube-\(.*\)-win64-sdk$/\1/')
for path in include/tube/graphics.h include/tube/data.h include/SDL2/SDL.h include/png.h \
  include/zlib.h include/gif_lib.h lib/libtube-graphics.a lib/libSDL2.dll.a lib/libpng16.a \
  lib/libz.a lib/libgif.a lib/cmake/Tube/TubeConfig.cmake lib/cmake/SDL2/SDL2Config.cmake \
  lib/pkgconfig/tube.pc lib/pkgconfig/tube-window.pc lib/pkgconfig/tube-capture.pc \
  bin/SDL2.dll share/tube/sansf16b.fnt share/tube/Duzevuv.pcx cmake/mingw-w64.cmake \
  doc/library.md doc/examples/pcx_view.cpp README.txt licenses/tube.txt licenses/SDL2.txt; do
  [ -e "$KIT/$path" ] || fail "the kit has no $path"
done
grep -q "MSVC" "$KIT/README.txt" || fail "the kit's README does not say where MSVC stands"

# The release tests' own program (tests/consumer).
APP=$WORK/app
cp -r "$(dirname "$0")/consumer" "$APP"

# The native frame: the same program on the native build's package.
cmake --install "$NATIVE" --prefix "$WORK/native" >"$WORK/native.log" 2>&1 || {
  echo "FAIL: cannot install the native build: $(cat "$WORK/native.log")"
  exit 1
}
# shellcheck disable=SC2046,SC2086 # the flags are words
c++ $NATIVE_FLAGS -o "$APP/native" "$APP/app.cpp" \
  $(PKG_CONFIG_PATH=$WORK/native/lib/pkgconfig pkg-config --cflags --libs tube-capture) \
  2>"$WORK/native.log" || {
  echo "FAIL: the program does not build natively: $(cat "$WORK/native.log")"
  exit 1
}
"$APP/native" --raw "$WORK/native.raw" 2>"$WORK/native.err" && [ ! -s "$WORK/native.err" ] || {
  echo "FAIL: the native program failed or warned: $(cat "$WORK/native.err")"
  exit 1
}

# With CMake, as the kit's README says.
start=$SECONDS
if cmake -S "$APP" -B "$APP/cmake" -DCMAKE_TOOLCHAIN_FILE="$KIT/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$KIT" -DCMAKE_BUILD_TYPE=Release >"$WORK/cmake.log" 2>&1 &&
  cmake --build "$APP/cmake" >>"$WORK/cmake.log" 2>&1; then
  ok "built with CMake against the kit in $((SECONDS - start)) s"
else
  fail "the program does not build with CMake against the kit: $(tail -n 30 "$WORK/cmake.log")"
fi
# With CMake, on SDL2 from another prefix (as an MSYS2 user's own SDL2 is):
# its configuration file sets PACKAGE_PREFIX_DIR to its own prefix, which
# must not become the kit's.
SPLIT=$WORK/split
mkdir -p "$SPLIT/sdl2/lib/cmake" "$SPLIT/sdl2/include" "$SPLIT/sdl2/bin"
cp -r "$KIT" "$SPLIT/kit"
mv "$SPLIT/kit/lib/cmake/SDL2" "$SPLIT/sdl2/lib/cmake/"
mv "$SPLIT/kit/include/SDL2" "$SPLIT/sdl2/include/"
mv "$SPLIT/kit"/lib/libSDL2* "$SPLIT/sdl2/lib/"
mv "$SPLIT/kit/bin/SDL2.dll" "$SPLIT/sdl2/bin/"
if cmake -S "$APP" -B "$SPLIT/build" -DCMAKE_TOOLCHAIN_FILE="$KIT/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$SPLIT/kit;$SPLIT/sdl2" >"$WORK/split.log" 2>&1 &&
  cmake --build "$SPLIT/build" >>"$WORK/split.log" 2>&1; then
  ok "built with CMake against the kit and an SDL2 of another prefix"
else
  fail "the program does not build against the kit with SDL2 in another prefix: $(grep -A3 -i error "$WORK/split.log" | head -n 20)"
fi

# With pkg-config, on the kit's files alone, in a copy of the kit in a folder
# named in plain letters (pkg-config's flags are words split at spaces).
PLAIN=$WORK/plain/$(basename "$KIT")
mkdir -p "$WORK/plain"
cp -r "$KIT" "$PLAIN"
export PKG_CONFIG_LIBDIR=$PLAIN/lib/pkgconfig
for runner in capture window; do
  # shellcheck disable=SC2046 # the flags are words
  "$CXX" -O2 -static -o "$APP/app-pc-$runner.exe" "$APP/app.cpp" \
    $(pkg-config --cflags --libs "tube-$runner") 2>"$WORK/pc.log" ||
    fail "the program does not build with pkg-config's tube-$runner: $(pkg-config --cflags --libs "tube-$runner" 2>&1) $(cat "$WORK/pc.log")"
done
# Every folder and file the flags name lies in the kit: they work on any
# machine the kit is copied to, not only on the one that made it.
for flag in $(pkg-config --cflags --libs tube-window tube-capture); do
  path=${flag#-[IL]}
  case $path in
    /*) [[ $(realpath -m "$path") == "$PLAIN"/* ]] || fail "pkg-config names $path, outside the kit" ;;
  esac
done
unset PKG_CONFIG_LIBDIR
for exe in "$APP/cmake/app-capture.exe" "$APP/app-pc-capture.exe" "$APP/cmake/app.exe"; do
  if [ ! -f "$exe" ]; then
    fail "no $(basename "$exe") was built"
  elif grep -qaF "$WORK" "$exe"; then
    fail "$(basename "$exe") holds a folder of the machine that built it"
  fi
done

wineboot -i >"$WORK/wineboot.log" 2>&1 || {
  echo "FAIL: wine cannot make its prefix: $(cat "$WORK/wineboot.log")"
  exit 1
}
wineserver -p

# A program run under wine writes its frame, which must be the native one.
frame_same() {  # what exe
  local what=$1 exe=$2
  rm -f "$WORK/wine.raw"
  (cd "$WORK" && wine "$exe" --raw wine.raw) >"$WORK/wine.log" 2>&1
  local code=$?
  if [ "$code" -ne 0 ]; then
    fail "$what: exit code $code: $(cat "$WORK/wine.log")"
  elif [ -s "$WORK/wine.log" ]; then
    fail "$what: it said: $(cat "$WORK/wine.log")"
  elif ! cmp -s "$WORK/native.raw" "$WORK/wine.raw"; then
    fail "$what: the frame differs from the native build's ($(cmp "$WORK/native.raw" "$WORK/wine.raw" 2>&1))"
  else
    ok "$what: the native build's frame, $(stat -c %s "$WORK/wine.raw") bytes"
  fi
}
# The CMake build put into the kit's bin folder finds the font from there, in
# a kit moved after the build.
mv "$WORK/sdk ü" "$WORK/moved kit"
KIT=$WORK/moved\ kit/$(basename "$KIT")
cp "$APP/cmake/app-capture.exe" "$KIT/bin/"
frame_same "the CMake build in the kit's bin folder" "$KIT/bin/app-capture.exe"
# The pkg-config build with the font beside it, and without: then it has no
# font (the kit it was built on, still in its place, is not looked in) and
# says so.
mkdir -p "$WORK/alone" "$WORK/beside"
cp "$APP/app-pc-capture.exe" "$WORK/alone/"
cp "$APP/app-pc-capture.exe" "$PLAIN/share/tube/sansf16b.fnt" "$WORK/beside/"
frame_same "the pkg-config build with the font beside it" "$WORK/beside/app-pc-capture.exe"
(cd "$WORK" && wine "$WORK/alone/app-pc-capture.exe" --raw alone.raw) >"$WORK/alone.log" 2>&1
if ! grep -q "no font" "$WORK/alone.log"; then
  fail "the pkg-config build with no font near it did not say so: $(cat "$WORK/alone.log")"
elif cmp -s "$WORK/native.raw" "$WORK/alone.raw"; then
  fail "the pkg-config build with no font near it drew the text all the same"
else
  ok "the pkg-config build with no font near it: $(tr -d '\r' <"$WORK/alone.log")"
fi

# The window forms: GUI programs on SDL2.dll, which start and answer.
subsystem() { python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
print(struct.unpack_from("<H", data, pe + 24 + 68)[0])' "$1"; }
cp "$APP/cmake/app.exe" "$KIT/bin/"
cp "$APP/app-pc-window.exe" "$KIT/bin/app-pc.exe"
for exe in "$KIT/bin/app.exe" "$KIT/bin/app-pc.exe"; do
  name=$(basename "$exe")
  [ "$(subsystem "$exe")" = 2 ] || fail "$name is not a GUI program (subsystem $(subsystem "$exe"))"
  out=$(cd "$WORK" && wine "$exe" --version 2>&1 | tr -d '\r')
  if [[ $out == "app "*"$VERSION"* ]] && [ "$(wc -l <<<"$out")" -eq 1 ]; then
    ok "$name: a GUI program, --version says \"$out\""
  else
    fail "$name --version said: $out"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "the kit $KIT_ZIP: built against with CMake and pkg-config, run under wine"
