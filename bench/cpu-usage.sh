#!/usr/bin/env bash
# How much of one core the demo takes in its window under Xvfb, where it mostly
# waits for retraces, how many frames it showed, how soon the first frame was
# ready and its peak resident memory; then Escape must end it with exit code 0.
# The window runs under a window manager (openbox), so that full screen covers
# the display as it does on a desktop.
# Usage: bench/cpu-usage.sh [--display WxH] [--window WxH|full] [BIN_DIR [SECONDS]]
#   --display  the Xvfb screen (default 1920x1080)
#   --window   the window's size (default 960x720, the demo's own), or full for
#              the demo's full screen (Alt+Enter)
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DISPLAY_SIZE=1920x1080
WINDOW_SIZE=960x720
while [ $# -gt 0 ]; do
  case $1 in
    --display) DISPLAY_SIZE=${2:?--display needs WIDTHxHEIGHT}; shift 2 ;;
    --window) WINDOW_SIZE=${2:?--window needs WIDTHxHEIGHT or full}; shift 2 ;;
    -*) echo "cpu-usage: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
BIN=${1:-$ROOT/build/bin}
SECONDS_RUN=${2:-10}
# shellcheck source=tests/xvfb.sh
. "$ROOT/tests/xvfb.sh"
WM_PID=

fail() {
  echo "cpu-usage: $*" >&2
  [ -s "$WORK/tube.log" ] && cat "$WORK/tube.log" >&2
  exit 1
}
size_ok() { [[ $1 =~ ^[0-9]+x[0-9]+$ ]]; }
size_ok "$DISPLAY_SIZE" || fail "--display takes WIDTHxHEIGHT, not $DISPLAY_SIZE"
[ "$WINDOW_SIZE" = full ] || size_ok "$WINDOW_SIZE" || fail "--window takes WIDTHxHEIGHT or full, not $WINDOW_SIZE"

[ -x "$BIN/tube" ] || fail "no program at $BIN/tube"
for tool in xdotool openbox; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh $tool)"
done

start_xvfb "$DISPLAY_SIZE" || fail "Xvfb could not start a display"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
trap '[ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null; cleanup' EXIT
# The manager is up once it has claimed the screen.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Processor time of the demo so far, user and system, in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$TUBE_PID/stat"; }
now() { date +%s.%N; }
geometry() { xdotool getwindowgeometry "$WIN" 2>/dev/null | sed -n 's/^ *Geometry: //p'; }

started=$(now)
TUBE_FRAME_COUNT=1 "$BIN/tube" >"$WORK/tube.log" 2>&1 &
TUBE_PID=$!
WIN=$(timeout 15 xdotool search --sync --onlyvisible --pid "$TUBE_PID" 2>/dev/null | tail -n 1)
[ -n "$WIN" ] || fail "no window appeared within 15 s"
if [ "$WINDOW_SIZE" = full ]; then
  xdotool windowfocus --sync "$WIN" key alt+Return
  WANT=$DISPLAY_SIZE
else
  xdotool windowsize --sync "$WIN" "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}"
  WANT=$WINDOW_SIZE
fi
for _ in $(seq 50); do
  [ "$(geometry)" = "$WANT" ] && break
  sleep 0.1
done
[ "$(geometry)" = "$WANT" ] || fail "the window is $(geometry), not $WANT"
sleep 1  # start-up done: from here on the demo only draws and waits
t0=$(now) c0=$(ticks)
sleep "$SECONDS_RUN"
t1=$(now) c1=$(ticks)

resident=$(awk '/^VmHWM:/ { print $2 }' "/proc/$TUBE_PID/status")
xdotool windowfocus --sync "$WIN" key Escape
for _ in $(seq 50); do
  kill -0 "$TUBE_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$TUBE_PID" 2>/dev/null && fail "still running 5 s after Escape"
wait "$TUBE_PID"
code=$?
TUBE_PID=
ended=$(now)
[ "$code" -eq 0 ] || fail "exit code $code after Escape, expected 0"

frames=$(sed -n 's/^frames shown: //p' "$WORK/tube.log")
[ -n "$frames" ] || fail "the program did not print its frame count"
echo "display $DISPLAY_SIZE, window $WINDOW_SIZE ($WANT)"
awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" \
  -v frames="$frames" -v run="$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" 'BEGIN {
    printf "processor: %.1f%% of one core over %.1f s (user + system)\n", 100 * c / hz / (t1 - t0), t1 - t0
    printf "frames shown: %d in a run of %.1f s, start-up included\n", frames, run
  }'
sed -n 's/^first frame after /first frame in display memory after /p' "$WORK/tube.log"
echo "peak resident memory: $((resident / 1024)) MB"
echo "exit code after Escape: $code"
