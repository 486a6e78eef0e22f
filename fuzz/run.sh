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
cmake --build "$build" -j 8 >/dev/null
# The one list of targets is the build's.
targets=($(cmake -L -N "$build" 2>/dev/null | sed -n 's/^TWOFISH_FUZZ_TARGET_LIST:STRING=//p' | tr ';' ' '))

# Runs write their new inputs and any findings inside the build folder, so
# the committed seeds stay as they are.
work="$build/fuzz-runs"
rm -rf "$work"

run_one() {
  local t=$1
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  # Inputs that carry files, streams or the command's data need room for
  # more than one 4096-byte piece.
  local max_len=1024
  case $t in decrypt_stream | round_trip | pipe_file | file_stream | hostile_stream | command) max_len=9000 ;; esac
  mkdir -p "fuzz/corpus/$t"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$t/findings/" \
      "$work/$t/corpus" "fuzz/corpus/$t" >"$work/$t/log" 2>&1; then
    touch "$work/$t/failed"
  fi
}

echo "== fuzz ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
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
  # The last status line: coverage, features and the corpus reached.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  kernels=$(grep -m1 '^kernels:' "$log" | sed 's/^kernels: *//' || true)
  echo "$t: ${seconds}s, ${runs:-?} runs, ${last#*	}${kernels:+ [$kernels]}"
done
exit $status
