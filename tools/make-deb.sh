#!/usr/bin/env bash
# Builds the two Debian packages from a release build configured with prefix
# /usr, each a staged root packed by dpkg-deb. tube: the programs, their manual
# pages, the desktop entry and the data files. The programs read their data
# beside their own executable, so they live in /usr/lib/tube with links to the
# data in /usr/share/tube and are linked from /usr/games, as the demo and its
# tools are games (manual section 6, desktop category Game). libtube-dev: what
# cmake --install puts under /usr besides the data (headers, static libraries,
# the CMake package, the pkg-config files), the library's guide and the
# examples' sources. tube's Depends comes from dpkg-shlibdeps; libtube-dev's
# from the packages that hold the modules its pkg-config files require, which
# its CMake package finds by the same names. Every file is stamped with
# tools/release-time.sh's time, so that a rebuild gives the same bytes.
# Usage: tools/make-deb.sh BUILD_DIR VERSION PROGRAMS.deb DEV.deb
set -euo pipefail

usage="usage: make-deb.sh BUILD_DIR VERSION PROGRAMS.deb DEV.deb"
build=$(cd "${1:?$usage}" && pwd)
version=${2:?$usage}
output=${3:?$usage}
dev_output=${4:?$usage}
source=$(cd "$(dirname "$0")/.." && pwd)
programs=(tube tube-capture vga-gallery pcx-view pcx-view-capture)
SOURCE_DATE_EPOCH=$("$source/tools/release-time.sh")
export SOURCE_DATE_EPOCH

umask 022
work=$build/deb-stage
root=$work/tube
dev=$work/libtube-dev
rm -rf "$work"
mkdir -p "$root/DEBIAN" "$dev/DEBIAN"

# Everything the install makes goes to the development package but the data.
DESTDIR=$dev cmake --install "$build" --prefix /usr >/dev/null
mkdir -p "$root/usr/share"
mv "$dev/usr/share/tube" "$root/usr/share/tube"
rmdir "$dev/usr/share" 2>/dev/null || true
# The font's licence goes into the copyright files with the rest.
rm "$root/usr/share/tube/FONT-LICENSE"
# What dh_strip takes out of static libraries.
find "$dev/usr/lib" -name 'libtube-*.a' -exec strip --strip-debug --remove-section=.comment \
  --remove-section=.note --enable-deterministic-archives {} +

lib=$root/usr/lib/tube
mkdir -p "$lib" "$root/usr/games"
for program in "${programs[@]}"; do
  strip --strip-unneeded --remove-section=.comment -o "$lib/$program" "$build/bin/$program"
  ln -s "../lib/tube/$program" "$root/usr/games/$program"
done
install -m 644 "$source/data/Duzevuv.pcx" "$root/usr/share/tube/"
for data in Duzevuv.pcx sansf16b.fnt; do ln -s "../../share/tube/$data" "$lib/$data"; done

# A manual page for each program, from its own --help.
mkdir -p "$root/usr/share/man/man6"
for program in "${programs[@]}"; do
  others=()
  for other in "${programs[@]}"; do [ "$other" = "$program" ] || others+=("$other.6"); done
  page=$root/usr/share/man/man6/$program.6
  python3 "$source/tools/make-man.py" "$build/bin/$program" 6 "$page" "${others[@]}"
  gzip -9n "$page"
done

install -D -m 644 "$source/packaging/tube.desktop" "$root/usr/share/applications/tube.desktop"
install -D -m 644 "$source/packaging/tube.svg" "$root/usr/share/icons/hicolor/scalable/apps/tube.svg"

# The changelog in Debian's form, which a package of its own (native) version
# carries: CHANGELOG.md's released versions, newest first, each "## V - DATE"
# an entry and each "- " item a change. Both packages carry it and the
# copyright file.
maintainer="The Tube developers <tube@example.org>"
common=$work/doc
mkdir -p "$common"
awk -v who="$maintainer" '
  function close_entry() { if (open) { print ""; print " -- " who "  " stamp; print "" } open = 0 }
  /^## / {
    close_entry()
    if ($0 !~ /^## [0-9][^ ]* - [0-9-]+$/) { skip = 1; next }  # "Unreleased"
    skip = 0; open = 1
    command = "date -u -R -d " $4; command | getline stamp; close(command)
    print "tube (" $2 ") unstable; urgency=medium"; print ""
    next
  }
  skip || !open || !NF { next }
  /^- / { print "  * " substr($0, 3); next }
  /^  / { print "  " $0 }
  END { close_entry() }
' "$source/CHANGELOG.md" | sed '$d' | gzip -9n >"$common/changelog.gz"
# Machine-readable copyright: the zlib terms of LICENSE, then the font's own.
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: tube"
  echo
  echo "Files: *"
  sed -n '1s/^Copyright (C) /Copyright: /p' "$source/LICENSE"
  echo "License: Zlib"
  sed -n '3,/^3\. /{s/^$/./;s/^/ /;p}' "$source/LICENSE"
  echo
  echo "Files: data/sansf16b.fnt"
  sed -n '/^Copyright:/,$p' "$source/data/FONT-LICENSE"
} >"$common/copyright"
for package in "$root/usr/share/doc/tube" "$dev/usr/share/doc/libtube-dev"; do
  mkdir -p "$package"
  install -m 644 "$common/changelog.gz" "$common/copyright" "$package/"
done
# The developer's reading: the guide, and the examples it walks through.
devdoc=$dev/usr/share/doc/libtube-dev
gzip -9nc "$source/docs/library.md" >"$devdoc/library.md.gz"
install -D -m 644 -t "$devdoc/examples" "$source"/examples/*.cpp

# dpkg-shlibdeps reads the package names from a control file in debian/.
mkdir -p "$work/debian"
printf 'Source: tube\n\nPackage: tube\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${programs[@]/#/tube/usr/lib/tube/}" |
  sed -n 's/^shlibs:Depends=//p')
# The modules the pkg-config files require, other than the library's own, and
# the development packages that hold them on this machine.
modules=$(sed -n 's/^Requires://p' "$dev"/usr/lib/*/pkgconfig/*.pc | tr ' ' '\n' |
  grep -v '^tube' | grep . | sort -u)
dev_depends="tube (= $version)"
for module in $modules; do
  pc=$(pkg-config --path "$module") || {
    echo "make-deb.sh: no pkg-config module $module on this machine" >&2
    exit 1
  }
  holder=$(dpkg-query -S "$(realpath "$pc")" | cut -d: -f1)
  dev_depends+=", $holder"
done

arch=$(dpkg --print-architecture)
homepage="https://tube.example.org/"
cat >"$root/DEBIAN/control" <<EOF
Package: tube
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Suggests: libtube-dev
Section: games
Priority: optional
Homepage: $homepage
Description: flight through a tube of points on an emulated VGA adapter
 A tube of 21 rings of points flies toward the viewer, drawn as dots,
 checkered cells or shaded cells, with a cycling HSV palette, a background
 picture added as light, a palette swatch and a help text. It runs in a
 window on an emulated VGA adapter (tube), and headless for captures to PNG,
 GIF or raw frames (tube-capture).
 .
 Also here: vga-gallery, a test card for each mode of the graphics library
 under the demo; pcx-view, a viewer of 8-bit PCX pictures, with its headless
 twin pcx-view-capture; and the library's font, which programs built with
 libtube-dev read.
EOF
cat >"$dev/DEBIAN/control" <<EOF
Package: libtube-dev
Source: tube
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$dev" | cut -f1)
Depends: $dev_depends
Section: libdevel
Priority: optional
Homepage: $homepage
Description: small VGA graphics library on an emulated adapter (development files)
 The graphics library under the tube demo, for programs of your own: a mode
 table, linear 256-colour, 16-colour planar and VESA banked drivers, images
 in memory, shapes and flood fills, a palette unit, a PCX reader and a
 bitmap font, shown in an SDL2 window or captured headless to PNG, GIF or
 raw frames.
 .
 This package holds the headers, the static libraries, a CMake package
 (find_package(Tube)) and pkg-config files (tube, tube-window,
 tube-capture), with the library's guide and the examples' sources.
EOF
for package in "$root" "$dev"; do
  (cd "$package" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$package/DEBIAN/md5sums"
  chmod 644 "$package/DEBIAN/control" "$package/DEBIAN/md5sums"
  # No file newer than the release's time, whichever step made it.
  find "$package" -newermt "@$SOURCE_DATE_EPOCH" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
done

dpkg-deb --root-owner-group -Zxz --build "$root" "$output" >/dev/null
dpkg-deb --root-owner-group -Zxz --build "$dev" "$dev_output" >/dev/null
for deb in "$output" "$dev_output"; do echo "$deb: $(du -k "$deb" | cut -f1) KB"; done
