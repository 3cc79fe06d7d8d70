#!/usr/bin/env bash
# Builds the program (Release, folder build/run) and starts it with the
# arguments given. JOBS sets the number of compile jobs (default: every
# processor), as in scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DSPIRELLE_TESTS=OFF >/dev/null
cmake --build build/run -j "$jobs" --target spirelle
exec build/run/app/spirelle "$@"
