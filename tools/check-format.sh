#!/usr/bin/env bash
# Checks that every C++ source of the tree follows .clang-format, as
# clang-format 14 lays it out; on drift it names the files and prints the
# command that fixes them. Usage: tools/check-format.sh [ROOT]
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

# Another version lays some lines out differently, so only 14 is asked.
if ! command -v clang-format-14 >/dev/null; then
  echo "check-format: clang-format-14 is not installed; formatting not checked"
  exit 0
fi

# The tree's own files: what git tracks, or every source outside build
# folders when this is no git checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0

# One run over all of them; each place that would change is reported as
# "file:line:column: ...", and the files are taken from those lines.
mapfile -t drifted < <(clang-format-14 --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: .*/\1/p' | sort -u)
if [ ${#drifted[@]} -eq 0 ]; then
  echo "check-format: ${#files[@]} files follow .clang-format"
  exit 0
fi
echo "check-format: ${#drifted[@]} of ${#files[@]} files do not follow .clang-format:"
printf '  %s\n' "${drifted[@]}"
echo "fix them with:"
echo "  clang-format-14 -i ${drifted[*]}"
exit 1
