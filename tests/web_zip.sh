#!/usr/bin/env bash
# The web page's release zip (make web-zip) as a user unpacks it: one folder with
# exactly the page's files, each as the web build made it, the README that says
# how to serve it, and the licences.
# Usage: web_zip.sh ZIP WEB_DIR SOURCE_DIR
set -u

ZIP=${1:?usage: web_zip.sh ZIP WEB_DIR SOURCE_DIR}
WEB=${2:?}
SOURCE=${3:?}
if ! command -v unzip >/dev/null; then
  echo "SKIP: unzip is not installed (make test installs it)"
  exit 77
fi
if [ ! -f "$ZIP" ]; then
  echo "SKIP: no zip at $ZIP (make web-zip makes it)"
  exit 77
fi
. "$(dirname "$0")/checks.sh"

unzip -q "$ZIP" -d "$WORK" || { echo "FAIL: cannot unzip $ZIP"; exit 1; }
folder=$(basename "$ZIP" .zip)
# Every file of the web folder (the examples' pages included), and the three
# texts the zip adds.
expected="FONT-LICENSE LICENSE README.txt $(cd "$WEB" && find . -type f | sed 's|^\./||' | tr '\n' ' ')"
for name in index.html gallery.html tube.js tube.wasm tube-capture.js gallery.js Duzevuv.pcx; do
  [ -f "$WEB/$name" ] || fail "the web folder lacks $name"
done
found=$(cd "$WORK" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
want=$(for name in $expected; do echo "$folder/$name"; done | LC_ALL=C sort | tr '\n' ' ')
[ "$found" = "$want" ] || fail "the zip holds: $found
  expected: $want"

for name in $expected; do
  case $name in
    README.txt | LICENSE | FONT-LICENSE) ;;
    *) cmp -s "$WORK/$folder/$name" "$WEB/$name" || fail "$name differs from $WEB/$name" ;;
  esac
done
cmp -s "$WORK/$folder/LICENSE" "$SOURCE/LICENSE" || fail "LICENSE is not the tree's"
cmp -s "$WORK/$folder/FONT-LICENSE" "$SOURCE/data/FONT-LICENSE" || fail "FONT-LICENSE is not the font's"
# A server on this machine only, and every page of the folder by its name
# (an example's page by its folder).
pages=$(cd "$WEB" && find . -name '*.html' | sed 's|^\./||; s|/index\.html$|/|')
for words in "python3 -m http.server --bind 127.0.0.1" "file://" $pages; do
  grep -qF -- "$words" "$WORK/$folder/README.txt" || fail "README.txt does not mention $words"
done

[ "$failures" -eq 0 ] || exit 1
echo "the zip $ZIP: its files checked"
