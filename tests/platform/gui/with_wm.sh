#!/usr/bin/env bash
# Runs a test program on a display of its own with the openbox window
# manager, for the tests where frames, focus, iconifying or full screen
# matter. Started by CTest under xvfb-run -a (a fresh display each time).
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
# The window manager is running once it names itself on its check window.
ready=0
for _ in $(seq 1 400); do
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  if [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q Openbox; then
    ready=1
    break
  fi
  sleep 0.05
done
if [ "$ready" != 1 ]; then
  echo "with_wm.sh: openbox did not start" >&2
  exit 1
fi
"$@"
