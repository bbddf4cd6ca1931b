#!/usr/bin/env bash
# Packs a release folder into a zip that rebuilds to the same bytes: every
# time in it clamped to tools/release-time.sh's (and stored as UTC), the names
# in one order, modes made plain (rwx for owner, read for others, x kept where
# it was), and no extra fields (the owner's ids, the other times).
# Usage: tools/pack-zip.sh PARENT FOLDER OUT.zip   (packs PARENT/FOLDER as FOLDER/)
set -euo pipefail

usage="usage: tools/pack-zip.sh PARENT FOLDER OUT.zip"
parent=${1:?$usage}
folder=${2:?$usage}
out=$(realpath -m "${3:?$usage}")
stamp=$("$(dirname "$0")/release-time.sh")
# A zip holds times to two seconds, and zip rounds an odd second up: the even
# second at or before the release time, never a time after it.
stamp=$((stamp - stamp % 2))

cd "$parent"
chmod -R u=rwX,go=rX "$folder"
find "$folder" -newermt "@$stamp" -exec touch -h -d "@$stamp" {} +
rm -f "$out"
find "$folder" | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$out" -@
