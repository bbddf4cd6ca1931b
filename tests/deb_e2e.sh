#!/usr/bin/env bash
# The two Debian packages (make deb) as users get them, whatever this machine
# has installed: each installed alone by dpkg into a fresh root of its own,
# then both into one. tube: its capture tool makes the build tree's frame byte
# for byte from the data files it finds through its links; programs, data,
# desktop entry, icon and licences are where they belong and no development
# file is; every manual page renders without a warning and names each option
# of its program's --help. libtube-dev: headers, libraries, CMake package,
# pkg-config files, the guide and the examples' sources, and no program; a
# program of this test's own built against it with CMake and with pkg-config
# finds the font in tube's data and draws the same frame both ways; its
# Depends names exactly the packages whose files those builds use. apt
# resolves both on a system with nothing installed; lintian says nothing.
# Usage: deb_e2e.sh PROGRAMS.deb DEV.deb BIN_DIR SOURCE_DIR
set -u

DEB=${1:?usage: deb_e2e.sh PROGRAMS.deb DEV.deb BIN_DIR SOURCE_DIR}
DEV=${2:?}
BIN=${3:?}
SOURCE=${4:?}
. "$(dirname "$0")/checks.sh"

for tool in dpkg dpkg-deb man apt-get cmake pkg-config c++ python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (make test installs the packaging tools)"
    exit 77
  fi
done
for package in "$DEB" "$DEV"; do
  if [ ! -f "$package" ]; then
    echo "SKIP: no package at $package (make deb builds it)"
    exit 77
  fi
done
version=$(dpkg-deb -f "$DEB" Version)

# A root with an empty package database, and PACKAGE... installed into it.
# Dependencies are left unmet (the root has nothing else); a file that two
# packages both hold stops the install.
install_into() {  # root package...
  local root=$1
  shift
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$@" \
    >"$WORK/dpkg.log" 2>&1 || {
    fail "dpkg cannot install $* into a fresh root: $(grep -v 'depends on\|not installed' "$WORK/dpkg.log")"
    return 1
  }
}
# What a root's packages hold, as paths from its top.
held() { dpkg --root="$1" -L "${@:2}" | sed 's|^/||' | grep . | sort; }
# Each path, links followed inside the root.
has() {  # root what path...
  local root=$1 what=$2 path
  shift 2
  for path in "$@"; do
    # shellcheck disable=SC2086 # the multiarch folder is a pattern
    set -- "$root"/$path
    [ -e "$1" ] || fail "$what has no $path"
  done
}

# 1. tube alone.
ALONE=$WORK/tube-alone
install_into "$ALONE" "$DEB" || exit 1
has "$ALONE" tube usr/games/tube usr/games/tube-capture usr/games/vga-gallery \
  usr/games/pcx-view usr/games/pcx-view-capture \
  usr/lib/tube/Duzevuv.pcx usr/lib/tube/sansf16b.fnt usr/share/tube/sansf16b.fnt \
  usr/share/applications/tube.desktop usr/share/icons/hicolor/scalable/apps/tube.svg \
  usr/share/doc/tube/copyright usr/share/doc/tube/changelog.gz \
  usr/share/man/man6/tube.6.gz usr/share/man/man6/tube-capture.6.gz \
  usr/share/man/man6/vga-gallery.6.gz usr/share/man/man6/pcx-view.6.gz \
  usr/share/man/man6/pcx-view-capture.6.gz
stray=$(held "$ALONE" tube | grep -E '^usr/include|\.a$|\.pc$|/cmake/')
[ -z "$stray" ] || fail "tube holds development files: $stray"
cmp -s "$ALONE/usr/share/tube/sansf16b.fnt" "$BIN/sansf16b.fnt" || fail "the packaged font differs"
for license in Zlib bitstream-vera; do
  grep -q "^License: $license$" "$ALONE/usr/share/doc/tube/copyright" ||
    fail "the copyright file lacks the $license licence"
done
# The section and the menu agree: a game.
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || fail "tube's section is $(dpkg-deb -f "$DEB" Section)"
grep -q '^Categories=Game;' "$ALONE/usr/share/applications/tube.desktop" ||
  fail "the desktop entry is not in the Game category"
for package in "$DEB" "$DEV"; do
  homepage=$(dpkg-deb -f "$package" Homepage)
  [[ $homepage == https://* ]] || fail "$(basename "$package") has no https Homepage (\"$homepage\")"
done

# The packaged capture tool, started through its link: the picture and the
# font must come from the package's own data files, with no warning.
script='AAA>>>>g1{wait 5}{F1}'
"$ALONE/usr/games/tube-capture" --keys "$script" --frames 30 --raw "$WORK/package.raw" \
  2>"$WORK/package.err" || fail "the packaged tube-capture failed: $(cat "$WORK/package.err")"
[ -s "$WORK/package.err" ] && fail "the packaged tube-capture warned: $(cat "$WORK/package.err")"
"$BIN/tube-capture" --keys "$script" --frames 30 --raw "$WORK/tree.raw" ||
  fail "the build tree's tube-capture failed"
cmp -s "$WORK/package.raw" "$WORK/tree.raw" ||
  fail "the packaged tube-capture's frame differs from the build tree's"
# The viewer runs from the package and reads the packaged picture up to the
# window, and its hint names the twin the package ships.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$ALONE/usr/games/pcx-view" "$ALONE/usr/lib/tube/Duzevuv.pcx" 2>&1)
case $out in
  *"no display"*"pcx-view-capture"*) ;;
  *) fail "the packaged pcx-view, without a display, said: $out" ;;
esac
"$ALONE/usr/games/pcx-view-capture" "$ALONE/usr/lib/tube/Duzevuv.pcx" --raw "$WORK/view.raw" ||
  fail "the packaged pcx-view-capture failed"
"$BIN/pcx-view-capture" "$SOURCE/data/Duzevuv.pcx" --raw "$WORK/view-tree.raw" &&
  cmp -s "$WORK/view.raw" "$WORK/view-tree.raw" ||
  fail "the packaged pcx-view-capture's frame differs from the build tree's"

# Each page renders without a warning and names every option of --help.
for program in tube tube-capture vga-gallery pcx-view pcx-view-capture; do
  file=$ALONE/usr/share/man/man6/$program.6.gz
  text=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$file" 2>"$WORK/man.err")
  [ -s "$WORK/man.err" ] && fail "man $program warns: $(cat "$WORK/man.err")"
  [ -n "$text" ] || fail "man $program shows nothing"
  options=$("$BIN/$program" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
  [ -n "$options" ] || fail "$program --help lists no option"
  for option in $options --version; do
    grep -q -e "$option" <<<"$text" || fail "man $program does not mention $option"
  done
done
grep -q "Alt+Enter" <<<"$(LC_ALL=C man -l "$ALONE/usr/share/man/man6/tube.6.gz")" ||
  fail "man tube lists no keys"

# 2. libtube-dev alone.
DEVROOT=$WORK/dev-alone
install_into "$DEVROOT" "$DEV" || exit 1
has "$DEVROOT" libtube-dev usr/include/tube/graphics.h usr/include/tube/data.h \
  usr/lib/*/cmake/Tube/TubeConfig.cmake usr/lib/*/pkgconfig/tube.pc \
  usr/lib/*/pkgconfig/tube-window.pc usr/lib/*/pkgconfig/tube-capture.pc \
  usr/lib/*/libtube-graphics.a usr/lib/*/libtube-window_main.a \
  usr/share/doc/libtube-dev/copyright usr/share/doc/libtube-dev/changelog.gz
stray=$(held "$DEVROOT" libtube-dev | grep -E '^usr/(games|bin|lib/tube|share/tube|share/man)')
[ -z "$stray" ] || fail "libtube-dev holds what tube holds: $stray"
gzip -dc "$DEVROOT/usr/share/doc/libtube-dev/library.md.gz" | cmp -s - "$SOURCE/docs/library.md" ||
  fail "libtube-dev's library.md.gz is not docs/library.md"
for example in "$SOURCE"/examples/*.cpp; do
  cmp -s "$example" "$DEVROOT/usr/share/doc/libtube-dev/examples/$(basename "$example")" ||
    fail "libtube-dev lacks examples/$(basename "$example") as it is in the tree"
done
# A program built on the installed library looks for the font where tube puts
# it: the header holds the way from its own folder, relative.
way=$(sed -n 's/^constexpr std::string_view DataFromHeader = "\(.*\)";$/\1/p' \
  "$DEVROOT/usr/include/tube/data.h")
[ -n "$way" ] && [ "$(realpath -m "/usr/include/tube/$way")" = /usr/share/tube ] ||
  fail "tube/data.h does not lead from /usr/include/tube to /usr/share/tube (its way: \"$way\")"

# 3. Both in one root, and the release tests' own program (tests/consumer)
# built against them, headless (capture) and in the window, with CMake and
# with pkg-config.
BOTH=$WORK/both
install_into "$BOTH" "$DEB" "$DEV" || exit 1
APP=$WORK/app
cp -r "$(dirname "$0")/consumer" "$APP"
if ! cmake -S "$APP" -B "$APP/build" -DCMAKE_PREFIX_PATH="$BOTH/usr" >"$WORK/cmake.log" 2>&1 ||
  ! cmake --build "$APP/build" >>"$WORK/cmake.log" 2>&1; then
  fail "the program does not build with CMake against libtube-dev: $(tail -n 20 "$WORK/cmake.log")"
fi
PC_DIR=$(echo "$BOTH"/usr/lib/*/pkgconfig)
pc() { PKG_CONFIG_PATH=$PC_DIR pkg-config "$@"; }
for runner in capture window; do
  name=app-pc-$runner
  # shellcheck disable=SC2046 # the flags are words
  c++ -o "$APP/$name" "$APP/app.cpp" $(pc --cflags --libs "tube-$runner") 2>"$WORK/pc.log" ||
    fail "the program does not build with pkg-config's tube-$runner: $(cat "$WORK/pc.log")"
done
for program in "$APP/build/app-capture" "$APP/app-pc-capture"; do
  "$program" --raw "$program.raw" 2>"$WORK/app.err" ||
    fail "$(basename "$program") failed: $(cat "$WORK/app.err")"
  [ -s "$WORK/app.err" ] && fail "$(basename "$program") warned: $(cat "$WORK/app.err")"
done
cmp -s "$APP/build/app-capture.raw" "$APP/app-pc-capture.raw" ||
  fail "the program's frame differs between its CMake and its pkg-config build"
# The line's ink is every set bit of its glyphs in the installed font, which
# the program found through tube/data.h; the disc is there too.
python3 - "$APP/build/app-capture.raw" "$BOTH/usr/share/tube/sansf16b.fnt" "$APP/app.cpp" <<'EOF' ||
import re, sys
raw, font = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
line = re.search(r'OutText\([^"]*"([^"]*)"', open(sys.argv[3]).read()).group(1)
ink = sum(bin(font[1 + 16 * ord(c) + row]).count("1") for c in line for row in range(16))
text = sum(1 for p in raw[:64000] if p == 15)
disc = sum(1 for p in raw[:64000] if p == 12)
if text != ink or ink == 0 or disc < 6000:
    sys.exit(f"the frame has {text} pixels of the line (the font has {ink}) and {disc} of the disc")
EOF
  fail "the program's frame is not the line and the disc"
for program in "$APP/build/app" "$APP/app-pc-window"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2>&1)
  case $out in
    *"no display"*) ;;
    *) fail "$(basename "$program"), the window build, without a display said: $out" ;;
  esac
done

# libtube-dev's Depends: tube at its own version (the font), and the packages
# that hold what the builds were given (the CMake package configurations and
# libraries of its dependencies, the modules the pkg-config files require):
# each of those is named or comes with one that is, and each named is used.
used=$WORK/used
: >"$used"
holder() { dpkg-query -S "$1" 2>/dev/null | sed -n '1s/:.*//p' | tr ', ' '\n\n' | grep . >>"$used"; }
for file in $(cut -d ' ' -f 2- "$APP/build/CMakeFiles/app.dir/link.txt" \
  "$APP/build/CMakeFiles/app-capture.dir/link.txt" | tr ' ' '\n' | grep '^/'); do
  case $file in "$WORK"/*) continue ;; esac
  [ -f "$file" ] && holder "$file"
done
for dir in $(sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=\(\/.*\)/\1/p' "$APP/build/CMakeCache.txt"); do
  case $dir in "$WORK"/*) continue ;; esac
  for config in "$dir"/*[Cc]onfig.cmake; do [ -f "$config" ] && holder "$config"; done
done
for module in $(sed -n 's/^Requires://p' "$PC_DIR"/*.pc | tr ' ' '\n' | grep -v '^tube' | grep .); do
  holder "$(pc --path "$module")"
done
depends=$(dpkg-deb -f "$DEV" Depends)
grep -q "\(^\|, \)tube (= $version)\(,\|$\)" <<<"$depends" ||
  fail "libtube-dev does not depend on tube (= $version): $depends"
listed=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -v "^tube (= $version)$" | sort -u)
[ -s "$used" ] || fail "the builds used no package's files"
for package in $(sort -u "$used"); do
  grep -qx "$package" <<<"$listed" && continue
  brought=""
  for named in $listed; do
    dpkg-query -W -f='${Depends}\n' "$named" 2>/dev/null | tr ',' '\n' |
      grep -q "^ *$package\( \|:\|$\)" && brought=$named
  done
  [ -n "$brought" ] || fail "libtube-dev does not depend on $package, whose files its builds use"
done
for named in $listed; do
  grep -qx "$named" "$used" || fail "libtube-dev depends on $named, which neither build uses"
done

# 4. apt, on a system with nothing installed: tube alone, and both (the
# development package needs the other).
: >"$WORK/status"
for set in "$DEB" "$DEB $DEV"; do
  # shellcheck disable=SC2086 # the set is words
  apt-get install --simulate -o Dir::State::status="$WORK/status" $set >"$WORK/apt.log" 2>&1
  for name in tube libtube-dev; do
    [ "$set" = "$DEB" ] && [ $name = libtube-dev ] && continue
    grep -q "^Inst $name " "$WORK/apt.log" ||
      fail "apt cannot install $set on an empty system: $(grep -v '^Inst\|^Conf' "$WORK/apt.log")"
  done
done

if command -v lintian >/dev/null; then
  lintian "$DEB" "$DEV" 2>&1 | grep -v "running with root privileges" >"$WORK/lintian.log"
  cat "$WORK/lintian.log"
  grep -q "^[EW]:" "$WORK/lintian.log" && fail "lintian reports errors or warnings"
else
  echo "lintian is not installed: the packages are not linted"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the packages $DEB and $DEV: installed alone and together, a program built, checked"
