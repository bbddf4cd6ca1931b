#!/usr/bin/env bash
# Builds the Debian package from a release build configured with prefix /usr: a
# staged root packed by dpkg-deb. The programs read their data files beside their
# own executable, so they live in /usr/lib/tube with links to the data in
# /usr/share/tube and are linked from /usr/bin; the library's development files
# are what cmake --install puts under /usr. Depends comes from dpkg-shlibdeps.
# Usage: tools/make-deb.sh BUILD_DIR VERSION OUTPUT.deb
set -euo pipefail

build=$(cd "${1:?usage: make-deb.sh BUILD_DIR VERSION OUTPUT.deb}" && pwd)
version=${2:?}
output=${3:?}
source=$(cd "$(dirname "$0")/.." && pwd)
programs=(tube tube-capture vga-gallery pcx-view)

umask 022
work=$build/deb-stage
root=$work/root
rm -rf "$work"
mkdir -p "$root/DEBIAN"

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
# The font's licence goes into the package's copyright file with the rest.
rm "$root/usr/share/tube/FONT-LICENSE"
# What dh_strip takes out of static libraries.
find "$root/usr/lib" -name 'libtube-*.a' -exec strip --strip-debug --remove-section=.comment \
  --remove-section=.note --enable-deterministic-archives {} +

lib=$root/usr/lib/tube
mkdir -p "$lib" "$root/usr/bin"
for program in "${programs[@]}"; do
  strip --strip-unneeded --remove-section=.comment -o "$lib/$program" "$build/bin/$program"
  ln -s "../lib/tube/$program" "$root/usr/bin/$program"
done
install -m 644 "$source/data/Duzevuv.pcx" "$root/usr/share/tube/"
for data in Duzevuv.pcx sansf16b.fnt; do ln -s "../../share/tube/$data" "$lib/$data"; done

# A manual page for each program, from its own --help: the demo in section 6.
see_also=(tube.6 tube-capture.1 vga-gallery.1 pcx-view.1)
mkdir -p "$root/usr/share/man/man1" "$root/usr/share/man/man6"
for program in "${programs[@]}"; do
  section=1
  [ "$program" = tube ] && section=6
  others=()
  for page in "${see_also[@]}"; do [ "$page" = "$program.$section" ] || others+=("$page"); done
  page=$root/usr/share/man/man$section/$program.$section
  python3 "$source/tools/make-man.py" "$build/bin/$program" "$section" "$page" "${others[@]}"
  gzip -9n "$page"
done

install -D -m 644 "$source/packaging/tube.desktop" "$root/usr/share/applications/tube.desktop"
install -D -m 644 "$source/packaging/tube.svg" "$root/usr/share/icons/hicolor/scalable/apps/tube.svg"

doc=$root/usr/share/doc/tube
mkdir -p "$doc"
# The changelog in Debian's form, which a package of its own (native) version
# carries: CHANGELOG.md's released versions, newest first, each "## V - DATE"
# an entry and each "- " item a change.
maintainer="The Tube developers <tube@example.org>"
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
' "$source/CHANGELOG.md" | sed '$d' | gzip -9n >"$doc/changelog.gz"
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
} >"$doc/copyright"

# dpkg-shlibdeps reads the package names from a control file in debian/.
mkdir -p "$work/debian"
printf 'Source: tube\n\nPackage: tube\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${programs[@]/#/root/usr/lib/tube/}" |
  sed -n 's/^shlibs:Depends=//p')

cat >"$root/DEBIAN/control" <<EOF
Package: tube
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Suggests: g++, cmake | pkg-config, libsdl2-dev, libpng-dev, libgif-dev, libx11-dev
Section: graphics
Priority: optional
Description: flight through a tube of points on an emulated VGA adapter
 A tube of 21 rings of points flies toward the viewer, drawn as dots,
 checkered cells or shaded cells, with a cycling HSV palette, a background
 picture added as light, a palette swatch and a help text. It runs in a
 window on an emulated VGA adapter (tube), and headless for captures to PNG,
 GIF or raw frames (tube-capture).
 .
 Also here: vga-gallery, a test card for each mode of the graphics library
 under the demo; pcx-view, a viewer of 8-bit PCX pictures; and the library
 itself for programs of your own: headers, static libraries, a CMake package
 (find_package(Tube)) and pkg-config files.
EOF
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$root" "$output" >/dev/null
echo "$output: $(du -k "$output" | cut -f1) KB"
