#!/usr/bin/env bash
# Runs a test program on a display of its own with the openbox window
# manager, for the tests where frames, focus, iconifying or full screen
# matter. Started by CTest under xvfb-run -a (a fresh display each time).
set -euo pipefail
log=$(mktemp)
wm=""
# Ends the window manager: asked first, then, if it has not gone within five
# seconds (once, after a test had passed, it sat in its loop for minutes and
# the test timed out), made to.
stop_wm() {
  [ -n "$wm" ] || return 0
  kill "$wm" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
}
trap 'stop_wm; rm -f "$log"' EXIT
# The window manager is running once it names itself on its check window; one
# that ended before that is started again (at most three times).
ready=0
for attempt in 1 2 3; do
  openbox --sm-disable >"$log" 2>&1 &
  wm=$!
  for _ in $(seq 1 200); do
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    if [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q Openbox; then
      ready=1
      break
    fi
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  [ "$ready" = 1 ] && break
  echo "with_wm.sh: openbox did not start (attempt $attempt):" >&2
  cat "$log" >&2
  stop_wm
  wm=""
done
if [ "$ready" != 1 ]; then exit 1; fi
"$@"
