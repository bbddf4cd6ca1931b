#!/usr/bin/env bash
# The win64 build (make windows) under wine: tube-capture.exe gives the native
# tube-capture's raw bytes for a table of key scripts; the data files are found
# in folders named with letters beyond ASCII, beside the program and through
# --data; its outputs are written into such a folder, new and over earlier
# files; tube.exe opens its window on Xvfb, draws, and Escape ends it with
# exit code 0; pcx-view.exe on a missing file says so in one line and exits 1;
# the window programs are GUI programs and the capture programs console ones,
# each with the desktop entry's icon and a version resource; --help reaches a
# console, and tube-capture's names Windows' own stop requests.
# Usage: windows_e2e.sh WIN_DIR BIN_DIR  (exit 77: no win64 build or no wine)
set -u

WIN=${1:?usage: windows_e2e.sh WIN_DIR BIN_DIR}
BIN=$(cd "${2:?usage: windows_e2e.sh WIN_DIR BIN_DIR}" && pwd)
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/xvfb.sh"

if ! command -v wine >/dev/null; then
  echo "SKIP: wine is not installed (make test installs it)"
  exit 77
fi
if [ ! -x "$WIN/tube-capture.exe" ]; then
  echo "SKIP: no win64 build in $WIN (make windows makes it)"
  exit 77
fi
WIN=$(cd "$WIN" && pwd)

# A wine of its own, with its server kept up between the programs, and wine's
# chatter left out of what the programs print.
export WINEPREFIX=$WORK/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
trap 'wineserver -k 2>/dev/null; cleanup' EXIT

FAILED=0
ok() { echo "ok: $*"; }
bad() {
  echo "FAIL: $*"
  FAILED=1
}
# The Windows name of a path: wine's drive Z: is the root.
windows_path() { echo "Z:${1//\//\\}"; }

# The display first: wine's desktop, started with the prefix, keeps the display
# it found then.
if ! start_xvfb; then
  echo "FAIL: Xvfb could not start a display"
  cat "$WORK/xvfb.log"
  exit 1
fi
start=$SECONDS
wineboot -i >"$WORK/wineboot.log" 2>&1 || {
  echo "FAIL: wine cannot make its prefix:"
  cat "$WORK/wineboot.log"
  exit 1
}
wineserver -p
echo "wine ready after $((SECONDS - start)) s"

# 1. Key scripts: the drawing modes, the switches, the help, the read-out, the
# most points a ring takes, and an Escape before the last pass.
CAPTURES=(
  "default, first frame||1"
  "default, pass 100||100"
  "dots|1|30"
  "cells and dots|1{wait 2}1|30"
  "shaded cells|1{wait 2}1{wait 2}1|30"
  "light off|{Tab}|20"
  "background off|p|20"
  "clearing off (trails)|c|40"
  "help|{F1}|10"
  "palette read-out|8|2"
  "palette keys|{Tab}8{wait 20}*/64|40"
  "many points per ring|$(printf '+%.0s' $(seq 41)){wait 45}|60"
  "waves and ends|AAA>>>EEEggtW{wait 3}M|50"
  "Escape before the last pass|ab{Esc}c|10"
)
# Runs EXE (native or wine) with the capture options; the raw file is $2.
capture_same() {  # what keys frames [extra option...]
  local what=$1 keys=$2 frames=$3
  shift 3
  rm -f "$WORK/native.raw" "$WORK/wine.raw"
  "$BIN/tube-capture" --keys "$keys" --frames "$frames" --raw "$WORK/native.raw" "$@" \
    >"$WORK/native.log" 2>&1 || {
    bad "$what: the native tube-capture failed: $(cat "$WORK/native.log")"
    return
  }
  (cd "$WORK" && wine "$EXE" --keys "$keys" --frames "$frames" --raw wine.raw "${WINE_ARGS[@]}") \
    >"$WORK/wine.log" 2>&1
  local code=$?
  if [ "$code" -ne 0 ]; then
    bad "$what: tube-capture.exe exit code $code: $(cat "$WORK/wine.log")"
  elif ! cmp -s "$WORK/native.raw" "$WORK/wine.raw"; then
    bad "$what: the bytes differ from the native tube-capture ($(cmp "$WORK/native.raw" "$WORK/wine.raw" 2>&1))"
  elif [ "$(tr -d '\r' <"$WORK/wine.log")" != "$(cat "$WORK/native.log")" ]; then
    bad "$what: tube-capture.exe printed \"$(cat "$WORK/wine.log")\", the native one \"$(cat "$WORK/native.log")\""
  else
    ok "$what: $(stat -c %s "$WORK/wine.raw") bytes, identical to the native tube-capture --raw"
  fi
}
EXE=$WIN/tube-capture.exe
WINE_ARGS=()
for entry in "${CAPTURES[@]}"; do
  IFS='|' read -r what keys frames <<<"$entry"
  capture_same "$what" "$keys" "$frames"
done

# 2. Folders named beyond ASCII (Latin, Greek, Cyrillic: no one ANSI code page
# holds them all): the whole folder unpacked into one, its data found beside
# the program; and the data alone in another, given by --data.
FOLDER="$WORK/Jörg Ελένη Жанна"
mkdir -p "$FOLDER"
cp -r "$WIN"/. "$FOLDER/"
EXE=$FOLDER/tube-capture.exe
WINE_ARGS=()
capture_same "a folder named beyond ASCII, the data beside the program" "" 2
mkdir -p "$WORK/bare" "$WORK/données ж"
cp "$WIN/tube-capture.exe" "$WORK/bare/"
cp "$WIN/Duzevuv.pcx" "$WIN/sansf16b.fnt" "$WORK/données ж/"
EXE=$WORK/bare/tube-capture.exe
WINE_ARGS=(--data "$(windows_path "$WORK/données ж")")
capture_same "--data in a folder named beyond ASCII" "{F1}" 2 --data "$WORK/données ж"
# Without the data the help has no font and the background no picture: the
# same run must differ, or the check above proved nothing.
WINE_ARGS=(--data "$(windows_path "$WORK/bare")")
(cd "$WORK" && wine "$EXE" --keys "{F1}" --frames 2 --raw bare.raw "${WINE_ARGS[@]}") \
  >"$WORK/bare.log" 2>&1
if cmp -s "$WORK/bare.raw" "$WORK/wine.raw"; then
  bad "--data: the frame without the data files is the same as with them"
elif ! grep -q "no .*Duzevuv.pcx" "$WORK/bare.log"; then
  bad "--data: no warning for the missing picture: $(cat "$WORK/bare.log")"
else
  ok "--data: without the data files the frame differs and the program warns"
fi

# 3. Outputs named beyond ASCII: --raw, --png and --gif into "données ж", first
# new (a relative name with '/'), then over those files (the drive's name with
# '\'), hold what the native tube-capture writes, the pictures compared pixel
# by pixel, and leave nothing else in the folder.
pixels() { convert "$1" rgb:- | sha256sum; }
OUT="données ж"
"$BIN/tube-capture" --keys 1 --frames 6 --raw "$WORK/native.raw" --png "$WORK/native.png" \
  --gif "$WORK/native.gif" >"$WORK/native.log" 2>&1 || bad "outputs: the native tube-capture failed"
written() {  # what folder-with-separator frames
  local what=$1 to=$2 frames=$3
  (cd "$WORK" && wine "$WIN/tube-capture.exe" --keys 1 --frames "$frames" --raw "${to}x.raw" \
    --png "${to}x.png" --gif "${to}x.gif") >"$WORK/out.log" 2>&1
  local code=$? listing
  listing=$(cd "$WORK/$OUT" && echo *)
  if [ "$code" -ne 0 ]; then
    bad "outputs $what: tube-capture.exe exit code $code: $(cat "$WORK/out.log")"
  elif [ "$listing" != "Duzevuv.pcx sansf16b.fnt x.gif x.png x.raw" ]; then
    bad "outputs $what: the folder holds $listing"
  elif [ "$frames" -eq 6 ] && ! cmp -s "$WORK/native.raw" "$WORK/$OUT/x.raw"; then
    bad "outputs $what: the raw bytes differ from the native tube-capture's"
  elif [ "$frames" -eq 6 ] && { [ "$(pixels "$WORK/native.png")" != "$(pixels "$WORK/$OUT/x.png")" ] ||
    [ "$(pixels "$WORK/native.gif")" != "$(pixels "$WORK/$OUT/x.gif")" ]; }; then
    bad "outputs $what: the PNG or the GIF shows other pixels than the native one"
  else
    ok "outputs $what: $(cd "$WORK/$OUT" && stat -c '%n %s' x.raw x.png x.gif | paste -sd ' ')"
  fi
}
written "new, in $OUT/" "$OUT/" 2
# The earlier files must differ, or the files over them proved nothing.
cmp -s "$WORK/native.raw" "$WORK/$OUT/x.raw" && bad "outputs: the earlier raw file is already the one expected"
written "over earlier files, in $(windows_path "$WORK/$OUT")" "$(windows_path "$WORK/$OUT")\\" 6

# 4. The window, on Xvfb: it opens, draws, and Escape ends it with exit code 0.
for tool in xdotool xwd convert; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed"
    exit 1
  }
done
(cd "$WORK" && exec wine "$WIN/tube.exe") >"$WORK/tube.log" 2>&1 &
TUBE_PID=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tube$' 2>/dev/null | tail -n 1)
if [ -z "$window" ]; then
  bad "tube.exe: no window within 30 s: $(cat "$WORK/tube.log")"
else
  ok "tube.exe: its window opened, with SDL_VIDEODRIVER ${SDL_VIDEODRIVER:-unset}"
  xdotool windowfocus --sync "$window" 2>/dev/null
  for key in 1 P C plus F1 8; do
    xdotool key "$key"
    sleep 0.2
  done
  sleep 1
  if xwd -silent -id "$window" >"$WORK/tube.xwd" &&
    convert "xwd:$WORK/tube.xwd" "$PWD/windows_e2e.png"; then
    colours=$(convert "$PWD/windows_e2e.png" -format %k info:)
    size=$(convert "$PWD/windows_e2e.png" -format '%wx%h' info:)
    if [ "$colours" -ge 16 ]; then
      ok "tube.exe: $size window, $colours colours: $PWD/windows_e2e.png"
    else
      bad "tube.exe: the window looks blank ($colours colours)"
    fi
  else
    bad "tube.exe: cannot capture the window"
  fi
  xdotool key Escape
fi
for _ in $(seq 100); do
  kill -0 "$TUBE_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$TUBE_PID" 2>/dev/null; then
  bad "tube.exe: still running 10 s after Escape"
else
  wait "$TUBE_PID"
  code=$?
  TUBE_PID=
  if [ "$code" -eq 0 ]; then ok "tube.exe: Escape, exit code 0"; else
    bad "tube.exe: exit code $code after Escape: $(cat "$WORK/tube.log")"
  fi
fi

# 5. pcx-view.exe on a file that is not there: one line, exit code 1.
(cd "$WORK" && wine "$WIN/pcx-view.exe" missing.pcx) >"$WORK/pcx.log" 2>&1
code=$?
lines=$(wc -l <"$WORK/pcx.log")
if [ "$code" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "^pcx-view: missing.pcx: " "$WORK/pcx.log"; then
  ok "pcx-view.exe on a missing file: exit code 1, one line: $(cat "$WORK/pcx.log")"
else
  bad "pcx-view.exe on a missing file: exit code $code, $lines lines: $(cat "$WORK/pcx.log")"
fi

# 6. What Windows shows of each program: the window programs are GUI programs
# (no console opens beside them), the capture programs console programs; each
# has the icon tools/make-icon.py draws from the desktop entry's SVG and a
# version resource with its name, the version and the licence.
ROOT=$(cd "$(dirname "$0")/.." && pwd)
python3 "$ROOT/tools/make-icon.py" "$ROOT/packaging/tube.svg" "$WORK/tube.ico" ||
  bad "tools/make-icon.py cannot draw the icon"
VERSION=$(basename "$WIN" | sed 's/^tube-\(.*\)-win64$/\1/')
for exe in "$WIN"/*.exe; do
  name=$(basename "$exe" .exe)
  case $name in *-capture) want=3 ;; *) want=2 ;; esac
  facts=$(python3 "$ROOT/tests/pe_facts.py" "$exe" "$WORK/tube.ico" 2>&1)
  if [ "$(head -n 1 <<<"$facts")" != "$want" ]; then
    bad "$name.exe: subsystem $(head -n 1 <<<"$facts"), not $want"
  elif ! grep -qx icon <<<"$facts"; then
    bad "$name.exe: its icon is not the one drawn from packaging/tube.svg"
  elif ! grep -qx "OriginalFilename=$name.exe" <<<"$facts" ||
    ! grep -qx "ProductVersion=$VERSION" <<<"$facts" || ! grep -q "^LegalCopyright=.*zlib" <<<"$facts"; then
    bad "$name.exe: its version resource says: $(tail -n +2 <<<"$facts" | paste -sd ';')"
  else
    ok "$name.exe: subsystem $want, the desktop's icon, $(grep FileDescription <<<"$facts")"
  fi
done

# The headless twins the examples' hint names are shipped, and the viewer's
# draws the native twin's frame.
for example in draw-13h planar-16 pcx-view shape-paint; do
  [ -f "$WIN/$example-capture.exe" ] || bad "the zip has no $example-capture.exe, which $example's hint names"
done
(cd "$WIN" && wine pcx-view-capture.exe Duzevuv.pcx --raw "$(windows_path "$WORK/view.raw")") \
  >"$WORK/view.log" 2>&1
if "$BIN/pcx-view-capture" "$WIN/Duzevuv.pcx" --raw "$WORK/view-native.raw" &&
  cmp -s "$WORK/view.raw" "$WORK/view-native.raw"; then
  ok "pcx-view-capture.exe: the native twin's frame"
else
  bad "pcx-view-capture.exe: not the native twin's frame: $(cat "$WORK/view.log")"
fi

# 7. From a console (wine's, on the terminal script gives it): the --help of
# the GUI programs and of a console program reaches it; and tube-capture's
# help names the stop requests Windows has, not SIGHUP's.
from_console() {  # program option
  printf 'cd %q && exec wine cmd /c %q' "$WIN" "$1.exe $2" >"$WORK/console.sh"
  timeout 60 script -qec "bash $WORK/console.sh" /dev/null 2>&1 |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}
for program in tube vga-gallery pcx-view tube-capture; do
  out=$(from_console "$program" --help)
  # The console moves the cursor over spaces, so the words may come unspaced.
  if grep -q "^usage: *$program *\[OPTION\]" <<<"$out"; then
    ok "$program.exe --help from a console: $(grep -c . <<<"$out") lines"
  else
    bad "$program.exe --help from a console printed: $out"
  fi
done
out=$(from_console pcx-view missing.pcx)
if grep -q "^pcx-view: *missing.pcx: *not *found" <<<"$out"; then
  ok "pcx-view.exe's error line from a console: $(grep "^pcx-view" <<<"$out")"
else
  bad "pcx-view.exe on a missing file, from a console, printed: $out"
fi
help=$(cd "$WORK" && wine "$WIN/tube-capture.exe" --help 2>&1 | tr -d '\r')
if grep -q "Ctrl+C" <<<"$help" && ! grep -q "SIGHUP\|129" <<<"$help"; then
  ok "tube-capture.exe --help names Ctrl+C and no SIGHUP"
else
  bad "tube-capture.exe --help on stop requests: $(grep -i "stopped" -A3 <<<"$help")"
fi

echo "$((SECONDS - start)) s under wine"
[ "$FAILED" -eq 0 ] && echo "all cases passed"
exit "$FAILED"
