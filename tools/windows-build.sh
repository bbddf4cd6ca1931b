#!/usr/bin/env bash
# make windows: the programs cross-compiled for win64 by MinGW-w64 on the
# libraries of tools/windows-deps.sh, stripped, and packed with SDL2.dll, the
# data files, the licences (the project's own among them) and README.txt into
# OUT/tube-VERSION-win64.zip (the folder it unpacks to stays beside it, for
# the tests); and the kit for building programs of one's own on the library,
# OUT/tube-VERSION-win64-sdk.zip: its headers and static libraries, the CMake
# package and pkg-config files, those of SDL2, libpng, zlib and giflib (SDL2
# as its import library and DLL), the data files, the toolchain file, the
# guide and the examples. Stamped with tools/release-time.sh's time, which the
# linker and strip write into each program's header, so that a rebuild gives
# the same bytes.
# Usage: tools/windows-build.sh OUT CMAKE_TREE [JOBS]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:?usage: tools/windows-build.sh OUT CMAKE_TREE [JOBS]}
TREE=${2:?usage: tools/windows-build.sh OUT CMAKE_TREE [JOBS]}
JOBS=${3:-4}
# The examples with their headless twins, which their hint names.
PROGRAMS=(tube tube-capture vga-gallery draw-13h planar-16 pcx-view shape-paint
  draw-13h-capture planar-16-capture pcx-view-capture shape-paint-capture)
SOURCE_DATE_EPOCH=$("$ROOT/tools/release-time.sh")
export SOURCE_DATE_EPOCH

deps=$(JOBS=$JOBS "$ROOT/tools/windows-deps.sh")
# A tree configured on other dependencies would keep finding them there.
if [ -f "$TREE/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$deps" "$TREE/CMakeCache.txt"; then
  rm "$TREE/CMakeCache.txt"
fi
cmake -S "$ROOT" -B "$TREE" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$TREE" -j "$JOBS"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$TREE/CMakeCache.txt")
name=tube-$version-win64
stage=$OUT/$name
rm -rf "$stage" "$OUT/$name.zip"
mkdir -p "$stage"
for program in "${PROGRAMS[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$TREE/bin/$program.exe"
done
x86_64-w64-mingw32-strip -o "$stage/SDL2.dll" "$deps/bin/SDL2.dll"
cp "$ROOT/data/Duzevuv.pcx" "$ROOT/data/sansf16b.fnt" "$stage/"
# Text files with Windows line ends, for any editor there.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
licences() {  # folder
  mkdir -p "$1"
  crlf "$ROOT/LICENSE" "$1/tube.txt"
  crlf "$ROOT/data/FONT-LICENSE" "$1/font.txt"
  for licence in "$deps"/licenses/*.txt; do crlf "$licence" "$1/$(basename "$licence")"; done
  crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$1/mingw-w64.txt"
  crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$1/gcc-runtime.txt"
}
readme() {  # template output
  sed "s/@VERSION@/$version/" "$1" >"$2.lf"
  crlf "$2.lf" "$2"
  rm "$2.lf"
}
licences "$stage/licenses"
readme "$ROOT/tools/windows-readme.txt" "$stage/README.txt"
"$ROOT/tools/pack-zip.sh" "$OUT" "$name" "$OUT/$name.zip"
echo "$OUT/$name.zip: $(stat -c %s "$OUT/$name.zip") bytes"

# The kit: the library as cmake --install lays it out, stripped as Debian
# strips static libraries, beside the dependencies it was built on.
kit=$OUT/$name-sdk
rm -rf "$kit" "$kit.zip"
cmake --install "$TREE" --prefix "$kit" >/dev/null
x86_64-w64-mingw32-strip --strip-debug --enable-deterministic-archives "$kit"/lib/libtube-*.a
mkdir -p "$kit/bin" "$kit/cmake" "$kit/include/libpng16" "$kit/lib/cmake"
cp "$stage/SDL2.dll" "$kit/bin/"
cp -r "$deps/include/SDL2" "$kit/include/"
cp "$deps"/include/{png.h,pngconf.h,pnglibconf.h,zlib.h,zconf.h,gif_lib.h} "$kit/include/"
cp "$deps"/include/libpng16/*.h "$kit/include/libpng16/"
cp "$deps"/lib/{libSDL2.dll.a,libSDL2main.a,libpng16.a,libz.a,libgif.a} "$kit/lib/"
cp -r "$deps/lib/cmake/SDL2" "$kit/lib/cmake/"
cp "$ROOT/data/Duzevuv.pcx" "$kit/share/tube/"
rm "$kit/share/tube/FONT-LICENSE"  # in licenses\ with the rest
cp "$ROOT/cmake/mingw-w64.cmake" "$kit/cmake/"
# pkg-config files whose prefix is their own place in the kit: SDL2's, and
# those the other three do not ship.
pc=$kit/lib/pkgconfig
# SDL2 by its import library's name, which a -static link takes (-lSDL2 it
# would look for as a static library).
sed 's#^prefix=.*#prefix=${pcfiledir}/../..#; /^Libs/s#-lSDL2\( \|$\)#${libdir}/libSDL2.dll.a\1#g' \
  "$deps/lib/pkgconfig/sdl2.pc" >"$pc/sdl2.pc"
header_version() { sed -n "s/^#define $2 \"\?\([0-9.]*\)\"\?.*/\1/p" "$deps/include/$1" | head -n 1; }
gif_version=$(header_version gif_lib.h GIFLIB_MAJOR).$(header_version gif_lib.h GIFLIB_MINOR)
gif_version+=.$(header_version gif_lib.h GIFLIB_RELEASE)
module() {  # name description version requires libs
  printf '%s\n' 'prefix=${pcfiledir}/../..' 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
    "Name: $1" "Description: $2" "Version: $3" "Requires: $4" 'Libs: -L${libdir} '"$5" \
    'Cflags: -I${includedir}' >"$pc/$1.pc"
}
module zlib "zlib compression library" "$(header_version zlib.h ZLIB_VERSION)" "" -lz
module libpng "libpng, built to write PNG files only" \
  "$(header_version png.h PNG_LIBPNG_VER_STRING)" zlib -lpng16
module libgif "giflib, the GIF reader and writer" "$gif_version" "" -lgif
mkdir -p "$kit/doc/examples"
crlf "$ROOT/docs/library.md" "$kit/doc/library.md"
for example in "$ROOT"/examples/*.cpp; do crlf "$example" "$kit/doc/examples/$(basename "$example")"; done
licences "$kit/licenses"
readme "$ROOT/tools/windows-sdk-readme.txt" "$kit/README.txt"
"$ROOT/tools/pack-zip.sh" "$OUT" "$name-sdk" "$OUT/$name-sdk.zip"
echo "$OUT/$name-sdk.zip: $(stat -c %s "$OUT/$name-sdk.zip") bytes"
