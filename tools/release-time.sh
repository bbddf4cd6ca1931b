#!/usr/bin/env bash
# The time every release file is stamped with, in seconds since 1970:
# SOURCE_DATE_EPOCH when given, else the last commit's time, so that two builds
# of one commit give the same bytes wherever they are made; outside a clone,
# the newest of the files that name the version.
# Usage: tools/release-time.sh
set -euo pipefail

source=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
elif git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" log -1 --format=%ct
else
  stat -c %Y "$source/CMakeLists.txt" "$source/CHANGELOG.md" | sort -n | tail -n 1
fi
