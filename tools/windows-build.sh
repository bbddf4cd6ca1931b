#!/usr/bin/env bash
# make windows: the programs cross-compiled for win64 by MinGW-w64 on the
# libraries of tools/windows-deps.sh, stripped, and packed with SDL2.dll, the
# data files, the licences (the project's own among them) and README.txt into
# OUT/tube-VERSION-win64.zip (the folder it unpacks to stays beside it, for
# the tests).
# Usage: tools/windows-build.sh OUT CMAKE_TREE [JOBS]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:?usage: tools/windows-build.sh OUT CMAKE_TREE [JOBS]}
TREE=${2:?usage: tools/windows-build.sh OUT CMAKE_TREE [JOBS]}
JOBS=${3:-4}
PROGRAMS=(tube tube-capture vga-gallery draw-13h planar-16 pcx-view shape-paint)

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
mkdir -p "$stage/licenses"
for program in "${PROGRAMS[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$TREE/bin/$program.exe"
done
x86_64-w64-mingw32-strip -o "$stage/SDL2.dll" "$deps/bin/SDL2.dll"
cp "$ROOT/data/Duzevuv.pcx" "$ROOT/data/sansf16b.fnt" "$stage/"
# Text files with Windows line ends, for any editor there.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$ROOT/LICENSE" "$stage/licenses/tube.txt"
crlf "$ROOT/data/FONT-LICENSE" "$stage/licenses/font.txt"
for licence in "$deps"/licenses/*.txt; do crlf "$licence" "$stage/licenses/$(basename "$licence")"; done
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
sed "s/@VERSION@/$version/" "$ROOT/tools/windows-readme.txt" >"$stage/README.txt.lf"
crlf "$stage/README.txt.lf" "$stage/README.txt"
rm "$stage/README.txt.lf"
(cd "$OUT" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$OUT/$name.zip: $(stat -c %s "$OUT/$name.zip") bytes"
