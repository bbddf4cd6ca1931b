#!/usr/bin/env bash
# The release files rebuild to the same bytes: two clones of the last commit,
# in folders of other names and depths, each built one after the other (so
# at other times) with the Makefile's own targets, in another time zone and
# under another umask, give the same .deb files, win64 zips and web zip
# (sha256); every time in them is the last commit's. And the release time's
# rules: SOURCE_DATE_EPOCH when given, else the last commit's time; a zip
# packed with it holds that time for every entry, whatever the files' own.
# Usage: reproducible.sh SOURCE_DIR [JOBS]   (exit 77: no clone or no tools)
set -u

SOURCE=$(cd "${1:?usage: reproducible.sh SOURCE_DIR [JOBS]}" && pwd)
JOBS=${2:-4}
for tool in git dpkg-deb zip unzip emcmake x86_64-w64-mingw32-g++-posix python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (make test installs it)"
    exit 77
  fi
done
if ! git -C "$SOURCE" rev-parse HEAD >/dev/null 2>&1; then
  echo "SKIP: $SOURCE is not a git clone; the release time is the last commit's"
  exit 77
fi
. "$(dirname "$0")/checks.sh"
commit_time=$(git -C "$SOURCE" log -1 --format=%ct)

# 1. The release time, and a zip packed with it.
[ "$(env -u SOURCE_DATE_EPOCH "$SOURCE/tools/release-time.sh")" = "$commit_time" ] ||
  fail "release-time.sh without SOURCE_DATE_EPOCH does not give the last commit's time"
[ "$(SOURCE_DATE_EPOCH=1234567890 "$SOURCE/tools/release-time.sh")" = 1234567890 ] ||
  fail "release-time.sh does not give SOURCE_DATE_EPOCH"
mkdir -p "$WORK/pack/folder/sub"
echo a >"$WORK/pack/folder/a.txt"
echo b >"$WORK/pack/folder/sub/b.txt"
touch -d @2000000000 "$WORK/pack/folder/a.txt"  # newer than the stamp
SOURCE_DATE_EPOCH=1234567890 "$SOURCE/tools/pack-zip.sh" "$WORK/pack" folder "$WORK/pack.zip"
times=$(TZ=UTC zipinfo -T "$WORK/pack.zip" | awk '$NF ~ /^folder/ {print $(NF-1)}' | sort -u)
[ "$times" = "$(TZ=UTC date -d @1234567890 +%Y%m%d.%H%M%S)" ] ||
  fail "pack-zip.sh with SOURCE_DATE_EPOCH=1234567890 stored the times: $times"
# An odd second, which a zip cannot hold, is stored as the second before.
SOURCE_DATE_EPOCH=1234567891 "$SOURCE/tools/pack-zip.sh" "$WORK/pack" folder "$WORK/pack.zip"
times=$(TZ=UTC zipinfo -T "$WORK/pack.zip" | awk '$NF ~ /^folder/ {print $(NF-1)}' | sort -u)
[ "$times" = "$(TZ=UTC date -d @1234567890 +%Y%m%d.%H%M%S)" ] ||
  fail "pack-zip.sh with SOURCE_DATE_EPOCH=1234567891 stored the times: $times"

# 2. Two builds of the last commit.
build() {  # folder umask zone
  git clone -q "$SOURCE" "$1" || return 1
  # A make above this one (make test) keeps its own job slots.
  (cd "$1" && umask "$2" && TZ=$3 env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make deb-build web-build web-zip-build windows-build JOBS="$JOBS") >"$1.log" 2>&1
}
FILES=(build/tube_*.deb build/libtube-dev_*.deb build/tube-*-web.zip
  build/windows/tube-*-win64.zip build/windows/tube-*-win64-sdk.zip)
start=$SECONDS
A=$WORK/one/tube
B=$WORK/two/a/longer/way/to/another-name
build "$A" 022 UTC || { echo "FAIL: the first build failed: $(tail -n 30 "$A.log")"; exit 1; }
first=$((SECONDS - start))
build "$B" 027 Pacific/Auckland || { echo "FAIL: the second build failed: $(tail -n 30 "$B.log")"; exit 1; }
echo "built twice in $((SECONDS - start)) s (the first in $first s)"

for pattern in "${FILES[@]}"; do
  # shellcheck disable=SC2086 # each pattern names one file
  one=$(cd "$A" && echo $pattern) two=$(cd "$B" && echo $pattern)
  if [ ! -f "$A/$one" ] || [ ! -f "$B/$two" ]; then
    fail "a build made no $pattern"
  elif [ "$(sha256sum <"$A/$one")" != "$(sha256sum <"$B/$two")" ]; then
    fail "$one differs between the two builds"
  else
    echo "ok: $one: the same bytes, sha256 $(sha256sum <"$A/$one" | cut -c 1-16)…"
  fi
done

# 3. Every time inside them is the last commit's, none later (in a zip, to
# its two seconds: the even second at or before).
stamp=$(TZ=UTC date -d "@$((commit_time - commit_time % 2))" +%Y%m%d.%H%M%S)
for zip in "$A"/build/tube-*-web.zip "$A"/build/windows/tube-*.zip; do
  times=$(TZ=UTC zipinfo -T "$zip" | awk '$1 ~ /^[-dl]/ {print $(NF-1)}' | sort -u)
  [ "$times" = "$stamp" ] || fail "$(basename "$zip") holds other times than the last commit's: $times"
done
for deb in "$A"/build/*.deb; do
  newest=$(dpkg-deb --fsys-tarfile "$deb" | tar -t --full-time -v --utc | awk '{print $4 " " $5}' | sort | tail -n 1)
  [ "$newest" = "$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')" ] ||
    fail "$(basename "$deb")'s newest file is of $newest, not of the last commit"
done

[ "$failures" -eq 0 ] || exit 1
echo "the release files rebuild to the same bytes"
