#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset and runs each for SECONDS
# seconds, starting from its committed seed corpus, JOBS targets at a time
# (4 unless set). Fails on any finding: a crash, a sanitizer report, a broken
# check, a leak, a timeout or running out of memory. What each run reached is
# printed at the end.
#   fuzz/run.sh SECONDS [BUILD-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [BUILD-FOLDER]}
build=${2:-build-fuzz}
jobs=${JOBS:-4}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" >/dev/null

# Runs write their new inputs and any findings inside the build folder, so
# the committed seeds stay as they are.
work="$build/fuzz-runs"
rm -rf "$work"

run_one() {
  local t=$1 max_len=$2
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$t/findings/" \
      "$work/$t/corpus" "fuzz/corpus/$t" </dev/null >"$work/$t/log" 2>&1; then
    touch "$work/$t/failed"
  fi
}

# The targets and their longest inputs, as fuzz/CMakeLists.txt lists them.
targets=()
running=0
while read -r t max_len; do
  targets+=("$t")
  echo "== fuzz $t for ${seconds}s"
  run_one "$t" "$max_len" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done <"$build/fuzz/targets.txt"
wait

status=0
echo "== fuzz summary"
for t in "${targets[@]}"; do
  log="$work/$t/log"
  if [ -e "$work/$t/failed" ]; then
    tail -n 60 "$log"
    echo "!! fuzz $t: finding in $work/$t/findings" >&2
    status=1
  fi
  # The last status line (coverage, features, corpus) and the kernels offered.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  kernels=$(grep -m1 '^kernels:' "$log" | sed 's/^kernels: *//' || true)
  echo "$t: ${seconds}s, ${runs:-?} runs, ${last#*	}${kernels:+ [$kernels]}"
done
exit $status
