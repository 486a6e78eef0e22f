#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset and runs each for SECONDS
# seconds, starting from its committed seed corpus. Fails on any finding: a
# crash, a sanitizer report, a broken check, a leak, a timeout or running out
# of memory. What each run reached is printed at the end.
#   fuzz/run.sh SECONDS [BUILD-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [BUILD-FOLDER]}
build=${2:-build-fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# Runs write their new inputs and any findings inside the build folder, so
# the committed seeds stay as they are.
work="$build/fuzz-runs"
rm -rf "$work"
summary=()
status=0
# The targets and their longest inputs, as fuzz/CMakeLists.txt lists them.
while read -r t max_len; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  log="$work/$t/log"
  echo "== fuzz $t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$t/findings/" \
      "$work/$t/corpus" "fuzz/corpus/$t" </dev/null >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "!! fuzz $t: finding in $work/$t/findings" >&2
    status=1
  fi
  # The last status line: coverage, features and the corpus reached.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  summary+=("$t: ${seconds}s, ${runs:-?} runs, ${last#*	}")
done <"$build/fuzz/targets.txt"

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
