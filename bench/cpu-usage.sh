#!/usr/bin/env bash
# How much of one core the demo takes in its window under Xvfb, where it mostly
# waits for retraces, how many frames it showed, how soon the first frame was
# ready and its peak resident memory; then Escape must end it with exit code 0.
# Usage: bench/cpu-usage.sh [BIN_DIR [SECONDS]] (build/bin, 10)
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$ROOT/build/bin}
SECONDS_RUN=${2:-10}
# shellcheck source=tests/xvfb.sh
. "$ROOT/tests/xvfb.sh"

fail() {
  echo "cpu-usage: $*" >&2
  [ -s "$WORK/tube.log" ] && cat "$WORK/tube.log" >&2
  exit 1
}

[ -x "$BIN/tube" ] || fail "no program at $BIN/tube"
for tool in xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

start_xvfb || fail "Xvfb could not start a display"

# Processor time of the demo so far, user and system, in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$TUBE_PID/stat"; }
now() { date +%s.%N; }

started=$(now)
TUBE_FRAME_COUNT=1 "$BIN/tube" >"$WORK/tube.log" 2>&1 &
TUBE_PID=$!
timeout 15 xdotool search --sync --onlyvisible --pid "$TUBE_PID" >/dev/null 2>&1 ||
  fail "no window appeared within 15 s"
sleep 1  # start-up done: from here on the demo only draws and waits
t0=$(now) c0=$(ticks)
sleep "$SECONDS_RUN"
t1=$(now) c1=$(ticks)

resident=$(awk '/^VmHWM:/ { print $2 }' "/proc/$TUBE_PID/status")
WIN=$(xdotool search --onlyvisible --pid "$TUBE_PID" 2>/dev/null | tail -n 1)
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
awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" \
  -v frames="$frames" -v run="$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" 'BEGIN {
    printf "processor: %.1f%% of one core over %.1f s (user + system)\n", 100 * c / hz / (t1 - t0), t1 - t0
    printf "frames shown: %d in a run of %.1f s, start-up included\n", frames, run
  }'
sed -n 's/^first frame after /first frame in display memory after /p' "$WORK/tube.log"
echo "peak resident memory: $((resident / 1024)) MB"
echo "exit code after Escape: $code"
