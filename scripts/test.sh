#!/usr/bin/env bash
# Installs what the build needs, builds everything (Debug -O1, AddressSanitizer
# and UndefinedBehaviorSanitizer, warnings as errors) and runs every test.
# BUILD_DIR overrides the build folder; PRESET chooses another preset (tsan).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The folder graph against the map in ARCHITECTURE.md, before anything is built.
python3 scripts/check-floors.py

preset="${PRESET:-ci}"
build_dir="${BUILD_DIR:-build/$preset}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
jobs="${JOBS:-$(nproc)}"

started=$SECONDS
cmake --preset "$preset" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$jobs"
echo "test.sh: configured and built in $((SECONDS - started)) s on $jobs jobs"
started=$SECONDS

# Tests that open windows run under a virtual X server; the others ignore it.
# The time is said whether or not every test passed; the status is ctest's.
status=0
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" || status=$?
else
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" || status=$?
fi
echo "test.sh: tested in $((SECONDS - started)) s"
exit "$status"
