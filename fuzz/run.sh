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
targets=(decode_string decrypt_string decrypt_stream form_store round_trip)

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# Runs write their new inputs and any findings inside the build folder, so
# the committed seeds stay as they are.
work="$build/fuzz-runs"
rm -rf "$work"
summary=()
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  log="$work/$t/log"
  # Stream and round-trip inputs need room for more than one 4096-byte piece.
  max_len=1024
  case $t in decrypt_stream | round_trip) max_len=9000 ;; esac
  echo "== fuzz $t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$t/findings/" \
      "$work/$t/corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "!! fuzz $t: finding in $work/$t/findings" >&2
    status=1
  fi
  # The last status line: coverage, features and the corpus reached.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  summary+=("$t: ${seconds}s, ${runs:-?} runs, ${last#*	}")
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
