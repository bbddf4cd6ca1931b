#!/usr/bin/env bash
# The Debian package (make deb) as a user gets it: unpacked into a fresh root, its
# capture tool makes the build tree's frame byte for byte from the data files it
# finds through its links; the programs, data, desktop entry, icon, licences and
# development files are where they belong; every manual page renders without a
# warning and names each option of its program's --help; apt resolves its
# dependencies; lintian finds no error.
# Usage: deb_e2e.sh PACKAGE BIN_DIR
set -u

DEB=${1:?usage: deb_e2e.sh PACKAGE BIN_DIR}
BIN=${2:?}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ROOT=$WORK/root
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in dpkg-deb man apt-get; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (make test installs the packaging tools)"
    exit 77
  fi
done
if [ ! -f "$DEB" ]; then
  echo "SKIP: no package at $DEB (make deb builds it)"
  exit 77
fi
dpkg-deb -x "$DEB" "$ROOT" || { echo "FAIL: dpkg-deb cannot unpack $DEB"; exit 1; }

# Each path in the package, links followed inside the root.
for path in usr/bin/tube usr/bin/tube-capture usr/bin/vga-gallery usr/bin/pcx-view \
  usr/lib/tube/Duzevuv.pcx usr/lib/tube/sansf16b.fnt usr/share/tube/sansf16b.fnt \
  usr/share/applications/tube.desktop usr/share/icons/hicolor/scalable/apps/tube.svg \
  usr/share/doc/tube/copyright usr/share/doc/tube/changelog.gz \
  usr/share/man/man6/tube.6.gz usr/share/man/man1/tube-capture.1.gz \
  usr/share/man/man1/vga-gallery.1.gz usr/share/man/man1/pcx-view.1.gz \
  usr/include/tube/graphics.h usr/lib/*/cmake/Tube/TubeConfig.cmake usr/lib/*/pkgconfig/tube.pc \
  usr/lib/*/libtube-graphics.a; do
  # shellcheck disable=SC2086 # the multiarch folder is a pattern
  set -- "$ROOT"/$path
  [ -e "$1" ] || fail "the package has no $path"
done
# A program built on the installed library looks for the font where it is: the
# header holds the way from its own folder, relative, which leads to /usr/share/tube.
way=$(sed -n 's/^constexpr std::string_view DataFromHeader = "\(.*\)";$/\1/p' \
  "$ROOT/usr/include/tube/data.h")
[ -n "$way" ] && [ "$(realpath -m "/usr/include/tube/$way")" = /usr/share/tube ] ||
  fail "tube/data.h does not lead from /usr/include/tube to /usr/share/tube (its way: \"$way\")"
cmp -s "$ROOT/usr/share/tube/sansf16b.fnt" "$BIN/sansf16b.fnt" || fail "the packaged font differs"
for license in Zlib bitstream-vera; do
  grep -q "^License: $license$" "$ROOT/usr/share/doc/tube/copyright" ||
    fail "the copyright file lacks the $license licence"
done

# The packaged capture tool, started through its /usr/bin link: the picture and
# the font must come from the package's own data files, with no warning.
script='AAA>>>>g1{wait 5}{F1}'
"$ROOT/usr/bin/tube-capture" --keys "$script" --frames 30 --raw "$WORK/package.raw" \
  2>"$WORK/package.err" || fail "the packaged tube-capture failed: $(cat "$WORK/package.err")"
[ -s "$WORK/package.err" ] && fail "the packaged tube-capture warned: $(cat "$WORK/package.err")"
"$BIN/tube-capture" --keys "$script" --frames 30 --raw "$WORK/tree.raw" ||
  fail "the build tree's tube-capture failed"
cmp -s "$WORK/package.raw" "$WORK/tree.raw" ||
  fail "the packaged tube-capture's frame differs from the build tree's"
# The viewer runs from the package and reads the packaged picture up to the window.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/usr/bin/pcx-view" "$ROOT/usr/lib/tube/Duzevuv.pcx" 2>&1)
case $out in
  *"no display"*) ;;
  *) fail "the packaged pcx-view, without a display, said: $out" ;;
esac

# Each page renders without a warning and names every option of --help.
for page in tube.6 tube-capture.1 vga-gallery.1 pcx-view.1; do
  program=${page%.*}
  file=$ROOT/usr/share/man/man${page##*.}/$page.gz
  text=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$file" 2>"$WORK/man.err")
  [ -s "$WORK/man.err" ] && fail "man $page warns: $(cat "$WORK/man.err")"
  [ -n "$text" ] || fail "man $page shows nothing"
  options=$("$BIN/$program" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
  [ -n "$options" ] || fail "$program --help lists no option"
  for option in $options --version; do
    grep -q -e "$option" <<<"$text" || fail "man $page does not mention $option"
  done
done
grep -q "Alt+Enter" <<<"$(LC_ALL=C man -l "$ROOT/usr/share/man/man6/tube.6.gz")" ||
  fail "man tube lists no keys"

apt-get install --simulate "$DEB" >"$WORK/apt.log" 2>&1 || true
grep -q "^Inst tube " "$WORK/apt.log" || fail "apt cannot install the package: $(cat "$WORK/apt.log")"

if command -v lintian >/dev/null; then
  lintian "$DEB" >"$WORK/lintian.log" 2>&1
  cat "$WORK/lintian.log"
  grep -q "^E:" "$WORK/lintian.log" && fail "lintian reports errors"
else
  echo "lintian is not installed: the package is not linted"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the package $DEB: contents, frame, manual pages and dependencies checked"
