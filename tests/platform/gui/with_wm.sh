#!/usr/bin/env bash
# Runs a test program on a display of its own with the openbox window
# manager, for the tests where frames, focus, iconifying or full screen
# matter. Started by CTest under xvfb-run -a (a fresh display each time).
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
# The window manager is running once it announces itself on the root window.
for _ in $(seq 1 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
  sleep 0.05
done
"$@"
