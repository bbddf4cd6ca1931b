#!/usr/bin/env bash
# The demo in a real window under Xvfb: real key presses, a screenshot checked for
# the palette swatch, the F12 screenshot, Alt+Enter there and back with no window
# manager and under openbox, F12 where no file can be written, then the three
# ways out (Escape, the window manager's close request, also after fast typing,
# SIGTERM) with their exit codes; the gallery's window and its ways out; and a
# user's program (PROBE) at the pace of its frame wait, its keys held and its
# pointer through the window's scaling, bars and full screen; and a user's game
# in 640 x 480 (GAME) at that pace, its arrows and pointer driven for real.
# Usage: window_e2e.sh BIN_DIR [PROBE [GAME]]
set -u

BIN=${1:?usage: window_e2e.sh BIN_DIR [PROBE [GAME]]}
PROBE=${2:-}
GAME=${3:-}
TUBE=$(cd "$BIN" && pwd)/tube
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/xvfb.sh"

fail() {
  echo "FAIL: $*"
  if [ -s "$WORK/tube.log" ]; then
    echo "--- the program's output:"
    cat "$WORK/tube.log"
  fi
  if [ -s "$WORK/xvfb.log" ]; then
    echo "--- the X server's output:"
    cat "$WORK/xvfb.log"
  fi
  exit 1
}

[ -x "$TUBE" ] || fail "no program at $TUBE"
for tool in xdotool xwd convert cc openbox; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

if ! start_xvfb; then
  echo "SKIP: Xvfb could not start a display"
  [ -s "$WORK/xvfb.log" ] && cat "$WORK/xvfb.log"
  exit 77
fi

# WM_DELETE_WINDOW, as a window manager sends it when the user closes a window.
# There is no window manager here, and xdotool's windowclose destroys the window
# instead of asking, so a few lines of Xlib send the request.
cat >"$WORK/wm_close.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (d == NULL || argc < 2) return 1;
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = strtoul(argv[1], NULL, 0);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(d);
  return 0;
}
EOF
cc -o "$WORK/wm_close" "$WORK/wm_close.c" -lX11 2>"$WORK/cc.log" ||
  fail "cannot build the WM_DELETE_WINDOW sender: $(cat "$WORK/cc.log")"

WIN=
# Starts the demo (or the program and arguments given) in $WORK, where F12
# saves, and waits for its window, which gets the keyboard focus. With "full"
# first, every file it writes stops at 1 KB, as on a full disk, and the limit's
# signal is left as a shell leaves it: the demo must not die of it.
start_tube() {
  if [ "${1:-}" = full ]; then
    shift
    (cd "$WORK" && ulimit -f 1 && exec "${@:-$TUBE}") >"$WORK/tube.log" 2>&1 &
  else
    (cd "$WORK" && exec "${@:-$TUBE}") >"$WORK/tube.log" 2>&1 &
  fi
  TUBE_PID=$!
  # SDL may replace its first window while it picks a renderer: take the last
  # visible one once it has settled.
  timeout 15 xdotool search --sync --onlyvisible --pid "$TUBE_PID" >/dev/null 2>&1 ||
    fail "no window appeared within 15 s"
  sleep 0.5
  WIN=$(xdotool search --onlyvisible --pid "$TUBE_PID" 2>/dev/null | tail -n 1)
  [ -n "$WIN" ] || fail "the window went away"
  xdotool windowfocus --sync "$WIN" || fail "cannot focus the window"
}

# Waits up to $2 seconds for the demo to end and checks its exit code against $1.
expect_exit() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$TUBE_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$TUBE_PID" 2>/dev/null && fail "$3: still running after $2 s"
  wait "$TUBE_PID"
  local code=$?
  TUBE_PID=
  [ "$code" -eq "$1" ] || fail "$3: exit code $code, expected $1"
  echo "ok: $3, exit code $code"
}

# The pace of the program in the window, from the "pass N ms T" lines it prints
# every 35 passes: six seconds, measured on the program's clock and on this
# one, 68 to 72 passes a second. $1 names the program.
check_pace() {
  local n1 ms1 t1 n2 ms2 t2 rate wall
  # "N T" from the program's last pace line: passes, and its clock in ms.
  last_pass() { grep '^pass ' "$WORK/tube.log" | tail -n 1 | awk '{ print $2, $4 }'; }
  sleep 1
  read -r n1 ms1 < <(last_pass)
  t1=$(date +%s%N)
  sleep 6
  read -r n2 ms2 < <(last_pass)
  t2=$(date +%s%N)
  [ -n "$n1" ] && [ -n "$n2" ] || fail "$1 printed no pace"
  rate=$(awk -v n=$((n2 - n1)) -v ms=$((ms2 - ms1)) 'BEGIN { printf "%.2f", n * 1000 / ms }')
  awk -v r="$rate" 'BEGIN { exit !(r >= 68 && r <= 72) }' ||
    fail "$1: the frame wait made $rate passes a second, not 68 to 72"
  # The lines come every 35 passes, half a second: the wall clock's count is
  # that coarse.
  wall=$(awk -v n=$((n2 - n1)) -v ns=$((t2 - t1)) 'BEGIN { printf "%.1f", n * 1e9 / ns }')
  awk -v r="$wall" 'BEGIN { exit !(r >= 60 && r <= 80) }' ||
    fail "$1: by the wall clock the frame wait made $wall passes a second"
  echo "ok: $1: the frame wait keeps $rate passes a second ($wall by the wall clock)"
}

# Where screenshot $1 shows the 320 x 200 picture: "x y width height". It is
# shown at 4:3, as large as fits, centred.
picture_rect() {
  local w h
  read -r w h < <(convert "$1" -format '%w %h' info:)
  if [ $((w * 3)) -gt $((h * 4)) ]; then
    echo "$(((w - h * 4 / 3) / 2)) 0 $((h * 4 / 3)) $h"
  else
    echo "0 $(((h - w * 3 / 4) / 2)) $w $((w * 3 / 4))"
  fi
}

# The colour of screenshot $1 at the centre of every swatch cell, "r,g,b" per
# line, row by row. A cell is 2 x 2 pixels of the picture, so its centre is the
# corner between its pixels, and rounding either way stays inside the cell.
swatch_cells() {
  local rx ry rw rh
  read -r rx ry rw rh < <(picture_rect "$1")
  convert "$1" -crop "$((rw / 10 + 2))x$((rh / 6 + 2))+$rx+$ry" +repage -depth 8 txt:- |
    awk -v rw="$rw" -v rh="$rh" '
      NR > 1 { split($1, at, /[,:]/); gsub(/[()]/, "", $2); colour[at[1] "," at[2]] = $2 }
      END {
        for (r = 0; r < 16; ++r)
          for (c = 0; c < 16; ++c)
            print colour[int((2 * c + 1) * rw / 320) "," int((2 * r + 1) * rh / 200)]
      }'
}

# The share, in per cent, of white pixels where the help text goes: from (10, 40)
# to (309, 191) of the picture. Nothing else there is white.
help_ink() {
  local rx ry rw rh
  read -r rx ry rw rh < <(picture_rect "$1")
  convert "$1" -crop "$((300 * rw / 320))x$((152 * rh / 200))+$((rx + 10 * rw / 320))+$((ry + 40 * rh / 200))" \
    +repage -fill black +opaque white -format '%[fx:int(100*mean)]' info:
}

# Checks picture $1: not blank; the swatch where it belongs (entries 128 to 254
# black, 255 white, most of 0 to 127 lit); the help text on, so F1 arrived once.
check_picture() {
  local size colours ink lit=0 i cells
  size=$(convert "$1" -format '%wx%h' info:)
  colours=$(convert "$1" -format %k info:)
  [ "$colours" -ge 16 ] || fail "$size: the window looks blank: $colours colours"
  mapfile -t cells < <(swatch_cells "$1")
  [ "${#cells[@]}" -eq 256 ] || fail "$size: cannot read the swatch from the screenshot"
  for i in $(seq 0 255); do
    if [ "$i" -lt 128 ]; then
      [ "${cells[$i]}" != "0,0,0" ] && lit=$((lit + 1))
    elif [ "$i" -eq 255 ]; then
      [ "${cells[$i]}" = "255,255,255" ] ||
        fail "$size: swatch entry 255 (row 15, column 15) is ${cells[$i]}, expected white"
    else
      [ "${cells[$i]}" = "0,0,0" ] ||
        fail "$size: swatch entry $i (row $((i / 16)), column $((i % 16))) is ${cells[$i]}, expected black"
    fi
  done
  # The two colour bands ramp up from black: only their first few entries are dark.
  [ "$lit" -ge 64 ] || fail "$size: only $lit of the swatch's first 128 entries show a colour"
  ink=$(help_ink "$1")
  [ "$ink" -ge 2 ] || fail "$size: no help text: $ink% white where it goes"
  echo "ok: $size: swatch in place ($lit of entries 0-127 lit), help text on ($ink% ink): $1"
}

# Captures the window into PNG $1 and checks it. The capture is of the window
# as the X server has it, so a picture laid out for another size fails.
check_screenshot() {
  xwd -silent -id "$WIN" >"$WORK/shot.xwd" || fail "xwd could not capture the window"
  convert "xwd:$WORK/shot.xwd" "$1" || fail "cannot convert the screenshot"
  check_picture "$1"
}

# F12: two new files in the program's directory, named in one line; the first
# is the 320 x 200 screen, the second its 4:3 copy, and both show the frame.
check_f12() {
  local before shot wide
  before=$(ls "$WORK"/tube-*.png 2>/dev/null | wc -l)
  xdotool key F12
  sleep 0.5
  shot=$WORK/tube-$(printf %03d $((before / 2 + 1))).png
  wide=${shot%.png}-4x3.png
  [ -s "$shot" ] || fail "F12 saved no $shot"
  [ -s "$wide" ] || fail "F12 saved no $wide"
  grep -q "screenshot saved as $(basename "$shot")" "$WORK/tube.log" ||
    fail "F12 did not say where it saved"
  [ "$(convert "$shot" -format '%wx%h' info:)" = 320x200 ] || fail "$shot is not 320 x 200"
  [ "$(convert "$wide" -format '%wx%h' info:)" = 960x720 ] || fail "$wide is not 960 x 720"
  # The screen's own pixels, each made a 3 x 3.6 block so that the swatch
  # reader sees it as the window shows it.
  convert "$shot" -sample '960x720!' "$WORK/shot-big.png"
  check_picture "$WORK/shot-big.png"
  check_picture "$wide"
}

# Alt+Enter twice: after each the picture fills the window's real size, 4:3,
# centred, whatever the window manager made of the request.
check_toggles() {
  local i
  for i in 1 2; do
    xdotool key alt+Return
    sleep 1
    check_screenshot "$WORK/toggle-$1-$i.png"
  done
}

# Case 1: keys, a screenshot, Escape.
start_tube
# Dots, background off (so the swatch shows bare palette entries), clearing off,
# one point more per ring, the help, saturation up.
for key in 1 P C plus F1 8; do
  xdotool key "$key"
  sleep 0.2
done
sleep 0.5
check_screenshot "$PWD/window_e2e.png"
# Wider than 4:3: the picture keeps its shape, centred between black bars. At
# the screen's corner, so that the capture is not cut at the screen's edge.
if ! xdotool windowmove --sync "$WIN" 0 0 || ! xdotool windowsize --sync "$WIN" 1200 600; then
  fail "cannot move and resize the window"
fi
sleep 0.3
check_screenshot "$WORK/wide.png"
check_f12
# A name taken by a link to nothing is passed over, as a file is.
ln -s nothing "$WORK/tube-002.png"
xdotool key F12
sleep 0.5
[ -s "$WORK/tube-003.png" ] && [ -s "$WORK/tube-003-4x3.png" ] ||
  fail "F12 did not pass over a link to nothing at tube-002.png"
grep -q "screenshot saved as tube-003.png" "$WORK/tube.log" ||
  fail "F12 did not say it saved tube-003.png: $(cat "$WORK/tube.log")"
rm "$WORK/tube-002.png" "$WORK/tube-003.png" "$WORK/tube-003-4x3.png"
echo "ok: F12 passes over a link to nothing"
# F12 is the window's: the demo never saw it, so the help text is still on.
check_screenshot "$WORK/after-f12.png"
check_toggles bare

xdotool key Escape
expect_exit 0 5 "Escape"

# Case 2: the window manager asks the window to close.
start_tube
"$WORK/wm_close" "$WIN" || fail "cannot send WM_DELETE_WINDOW"
expect_exit 0 5 "window closed"

# Case 2b: keys typed far faster than the demo takes them, one a frame, then the
# close request: it ends within a frame or two, not after the keys.
start_tube
xdotool type --delay 0 "$(printf 'x%.0s' $(seq 150))" || fail "cannot type"
"$WORK/wm_close" "$WIN" || fail "cannot send WM_DELETE_WINDOW"
expect_exit 0 1 "window closed after fast typing"

# Case 3: F12 on a full disk says why in one line and leaves no file.
start_tube full
before=$(ls -A "$WORK" | sort)
next=tube-$(printf %03d $(($(ls "$WORK"/tube-*.png | wc -l) / 2 + 1))).png
xdotool key F12
sleep 0.5
[ "$(ls -A "$WORK" | sort)" = "$before" ] || fail "F12 on a full disk left $(comm -13 <(echo "$before") <(ls -A "$WORK" | sort))"
grep -qx "tube: no screenshot: cannot write $next: File too large" "$WORK/tube.log" ||
  fail "F12 on a full disk did not say why in one line"
[ "$(grep -c . "$WORK/tube.log")" -eq 1 ] || fail "F12 on a full disk said more than one line"
echo "ok: F12 on a full disk"
xdotool key Escape
expect_exit 0 5 "Escape after F12 on a full disk"

# Case 4: SIGTERM ends the frame loop after its pass; the exit code is 128 + 15.
start_tube
kill -TERM "$TUBE_PID"
expect_exit 143 5 "SIGTERM"

# Case 5: Alt+Enter under a window manager, which does make the window full screen.
openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
sleep 1
kill -0 "$OPENBOX_PID" 2>/dev/null || fail "openbox did not start: $(cat "$WORK/openbox.log")"
start_tube
for key in 1 P C plus F1 8; do
  xdotool key "$key"
  sleep 0.2
done
sleep 0.5
check_screenshot "$WORK/managed.png"
check_toggles openbox
[ "$(convert "$WORK/toggle-openbox-1.png" -format '%wx%h' info:)" = 1280x1024 ] ||
  fail "under openbox Alt+Enter did not make the window full screen"
xdotool key Escape
expect_exit 0 5 "Escape under openbox"
kill "$OPENBOX_PID" 2>/dev/null

# Case 6: the gallery in the same runner: the window's options, and a stop
# signal ends it while it waits for a key, as it ends the demo.
start_tube "$BIN/vga-gallery" --size 640x400
[ "$(xdotool getwindowgeometry "$WIN" | awk '/Geometry/ { print $2 }')" = 640x400 ] ||
  fail "the gallery's window is not 640 x 400"
xdotool key space Escape
expect_exit 0 5 "the gallery: Space, Escape"
start_tube "$BIN/vga-gallery"
kill -TERM "$TUBE_PID"
expect_exit 143 5 "the gallery: SIGTERM"

# Case 7: a user's program, on the frame wait, the key state and the pointer.
if [ -n "$PROBE" ]; then
  LOG=$WORK/tube.log
  # The probe's lines of what it reads from line $1 of its output on.
  since() { tail -n "+$(($1 + 1))" "$LOG" | grep -v '^pass '; }
  # Does $2 until the probe prints a line of what it reads that starts with $3.
  expect_line() {
    local from
    from=$(wc -l <"$LOG")
    eval "$2"
    for _ in $(seq 30); do
      since "$from" | grep -q "^$3" && { echo "ok: $1: $3"; return; }
      sleep 0.1
    done
    fail "$1: no line '$3' after '$2'; it printed: $(since "$from" | tail -n 3)"
  }
  openbox >"$WORK/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  sleep 1
  start_tube "$PROBE"
  check_pace "the probe"

  # Keys held, two at once, by their numbers: Right 77, Up 72, Shift 42.
  expect_line "a key held" "xdotool keydown Right" "keys 77 |"
  expect_line "two keys held" "xdotool keydown Up" "keys 72 77 |"
  expect_line "a modifier held" "xdotool keydown shift" "keys 42 72 77 |"
  expect_line "all released" "xdotool keyup Right keyup Up keyup shift" "keys - |"
  # The pointer in the mode's pixels: the window of 960 x 720 shows the
  # picture three times over.
  expect_line "the pointer at the centre" "xdotool mousemove --window $WIN 480 360" \
    "keys - | pointer 160 100 in b0"
  expect_line "a click" "xdotool click 1" "keys - | pointer 160 100 in b0 p1 0 0 w0"
  expect_line "a right click" "xdotool click 3" "keys - | pointer 160 100 in b0 p1 1 0 w0"
  expect_line "the wheel away" "xdotool click 4" "keys - | pointer 160 100 in b0 p1 1 0 w1"
  expect_line "held" "xdotool mousedown 1" "keys - | pointer 160 100 in b1 p2 1 0 w1"
  expect_line "let go" "xdotool mouseup 1" "keys - | pointer 160 100 in b0 p2 1 0 w1"
  # 1200 x 600: the picture is 800 x 600 between bars of 200.
  xdotool windowsize --sync "$WIN" 1200 600 || fail "cannot resize the window"
  sleep 0.5
  expect_line "the centre, between bars" "xdotool mousemove --window $WIN 600 300" \
    "keys - | pointer 160 100 in"
  expect_line "the bottom right pixel" "xdotool mousemove --window $WIN 999 599" \
    "keys - | pointer 319 199 in"
  expect_line "on the left bar, clamped" "xdotool mousemove --window $WIN 100 300" \
    "keys - | pointer 0 100 out"
  expect_line "on the right bar, clamped" "xdotool mousemove --window $WIN 1100 10" \
    "keys - | pointer 319 3 out"
  # Full screen, 1280 x 1024: the picture is 1280 x 960 between bars of 32.
  xdotool key alt+Return
  sleep 1
  [ "$(xdotool getwindowgeometry "$WIN" | awk '/Geometry/ { print $2 }')" = 1280x1024 ] ||
    fail "the probe's window is not full screen"
  expect_line "full screen, the centre" "xdotool mousemove --window $WIN 640 512" \
    "keys - | pointer 160 100 in"
  expect_line "full screen, the top bar" "xdotool mousemove --window $WIN 640 10" \
    "keys - | pointer 160 0 out"
  expect_line "full screen, the first row" "xdotool mousemove --window $WIN 0 32" \
    "keys - | pointer 0 0 in"
  xdotool key Escape
  expect_exit 0 5 "the probe: Escape"
  kill "$OPENBOX_PID" 2>/dev/null
fi

# Case 8: a user's game in 640 x 480 x 256, which puts a whole screen of
# picture, a sprite and its stretches every pass, at the frame wait's pace
# while an arrow is held and the pointer clicks; its picture in the window.
if [ -n "$GAME" ]; then
  start_tube "$GAME"
  xdotool keydown Right
  xdotool mousemove --window "$WIN" 200 200 click 1
  check_pace "the game"
  xdotool keyup Right
  xwd -silent -id "$WIN" >"$WORK/game.xwd" || fail "xwd could not capture the game's window"
  convert "xwd:$WORK/game.xwd" "$PWD/window_e2e-game.png" || fail "cannot convert the screenshot"
  colours=$(convert "$PWD/window_e2e-game.png" -format %k info:)
  [ "$colours" -ge 100 ] || fail "the game's window shows $colours colours, not its picture"
  echo "ok: the game's window shows $colours colours: $PWD/window_e2e-game.png"
  # Entry v of the game's palette, (v mod 64, v div 4 mod 64, 63 - v mod 64),
  # as the window shows six bits in eight.
  game_colour() {
    awk -v v="$1" 'function e(c) { return 4 * c + int(c / 16) }
      BEGIN { printf "%d,%d,%d", e(v % 64), e(int(v / 4) % 64), e(63 - v % 64) }'
  }
  # The window's colour at the centre of pixel ($2, $3) of the 640 x 480 picture.
  game_pixel() {
    local rx ry rw rh
    read -r rx ry rw rh < <(picture_rect "$1")
    convert "$1" -crop "1x1+$((rx + (2 * $2 + 1) * rw / 1280))+$((ry + (2 * $3 + 1) * rh / 960))" \
      -depth 8 txt:- | awk 'NR == 2 { gsub(/[()]/, "", $2); print $2 }'
  }
  # Seven seconds of Right held took the ship to the right edge, x 624 (its
  # pixel (1, 0) is colour 195); the click at (200, 200) of the 960 x 720
  # window, pixel (133, 133), stamped the ship three times over about it
  # (pixel (131, 131) is the stamp's (7, 7), colour 220), under the cursor.
  for probe in "625 200 195 the held arrow's ship" "131 131 220 the click's stamp"; do
    read -r mx my value what <<<"$probe"
    shown=$(game_pixel "$PWD/window_e2e-game.png" "$mx" "$my")
    [ "$shown" = "$(game_colour "$value")" ] ||
      fail "the game: $what: pixel ($mx, $my) shows $shown, not colour $value ($(game_colour "$value"))"
    echo "ok: the game: $what at ($mx, $my)"
  done
  xdotool key Escape
  expect_exit 0 5 "the game: Escape"
fi
echo "all cases passed"
