# Shared by the scripts that run the demo in a real window: a private Xvfb
# display and the clean-up of what they started. Source it; it makes WORK.
WORK=$(mktemp -d)
XVFB_PID=
TUBE_PID=

cleanup() {
  [ -n "$TUBE_PID" ] && kill -9 "$TUBE_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a display it picks itself, with a screen of $1 (WIDTHxHEIGHT,
# default 1280x1024), and exports DISPLAY once the server accepts clients;
# returns 1 (with Xvfb's output in $WORK/xvfb.log) when it cannot.
start_xvfb() {
  command -v Xvfb >/dev/null || return 1
  # -noreset: between two programs the display has no client, and a server
  # that reset then would drop the next one as it connects.
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$WORK/display" \
    2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 50); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || return 1
  DISPLAY=:$(head -n 1 "$WORK/display")
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # The system's GL and D-Bus libraries leave blocks behind at exit, some in
  # libraries already unloaded, which no suppression can name. The program's own
  # memory is checked by the headless tests, which run the same start-up and
  # shutdown.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
}
