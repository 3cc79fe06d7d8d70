#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang, the whole project
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs them one
# after another, or only the one named:
#
#   bash scripts/fuzz.sh [target|all] [seconds]
#
# seconds (default 60) is the time of each fuzzing process. FUZZ_JOBS=N runs N
# processes per target (libFuzzer -jobs/-workers), so a target gets N times the
# seconds of CPU time. FUZZ_ARGS adds libFuzzer options. JOBS=N limits the
# build to N parallel compiles (default: every processor), for a shared
# machine.
#
# Each target starts from its seeds, fuzz/corpus/<name>, with its dictionary
# fuzz/dict/<name>.dict when there is one, and keeps what it learns in
# build/fuzz/corpus/<name> between runs. Inputs that show a fault are written
# to build/fuzz/findings/<name>/; once the fault is mended, copy the input into
# fuzz/corpus/<name>/ so that CI replays it from then on. Logs are in
# build/fuzz/logs/<name>/. The last line per target gives its executions.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_jobs="${JOBS:-$(nproc)}"
case "$build_jobs" in
  '' | *[!0-9]* | 0) echo "JOBS must be a whole number above 0, not '$build_jobs'" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh fuzz
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$root"

which="${1:-all}"
seconds="${2:-60}"
jobs="${FUZZ_JOBS:-1}"

all=()
for source in fuzz/*.cpp; do all+=("$(basename "$source" .cpp)"); done
if [ "$which" = all ]; then
  targets=("${all[@]}")
elif [ -f "fuzz/$which.cpp" ]; then
  targets=("$which")
else
  echo "no fuzz target named $which; targets: ${all[*]}" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build build/fuzz -j "$build_jobs" --target "${build_targets[@]}"

summary=()
for t in "${targets[@]}"; do
  work="$root/build/fuzz/corpus/$t"
  findings="$root/build/fuzz/findings/$t"
  logs="$root/build/fuzz/logs/$t"
  mkdir -p "$work" "$findings" "$logs"
  rm -f "$logs"/*.log
  args=("$work" "$root/fuzz/corpus/$t"
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/")
  if [ -f "fuzz/dict/$t.dict" ]; then args+=(-dict="$root/fuzz/dict/$t.dict"); fi
  # shellcheck disable=SC2206
  args+=(${FUZZ_ARGS:-})
  echo "== $t: $jobs process(es), $seconds s each"
  before=$(ls "$findings" | wc -l)
  set +e
  if [ "$jobs" -gt 1 ]; then
    # libFuzzer writes fuzz-<n>.log into the current folder.
    (cd "$logs" && "$root/build/fuzz/fuzz/fuzz_$t" -jobs="$jobs" -workers="$jobs" "${args[@]}")
    status=$?
  else
    "$root/build/fuzz/fuzz/fuzz_$t" "${args[@]}" 2>&1 | tee "$logs/fuzz-0.log" |
      grep --line-buffered -E "^#[0-9]+ .*(pulse|DONE)|ERROR|SUMMARY|stat::number_of_executed"
    status=${PIPESTATUS[0]}
  fi
  set -e
  # A new file among the findings is a fault, whatever the exit status says.
  if [ "$(ls "$findings" | wc -l)" -ne "$before" ] && [ "$status" -eq 0 ]; then status=1; fi
  runs=$(cat "$logs"/*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  line="$t: $runs executions, $jobs x $seconds s, exit $status"
  echo "$line"
  summary+=("$line")
  if [ "$status" -ne 0 ]; then
    echo "finding(s) in $findings; log in $logs" >&2
    break
  fi
done
echo "== summary"
printf '%s\n' "${summary[@]}"
for line in "${summary[@]}"; do
  case "$line" in *"exit 0") ;; *) exit 1 ;; esac
done
