#!/usr/bin/env bash
# Line and branch coverage of the library (core, component, platform) and of
# the command under the fuzz corpus: builds the targets with clang's source
# coverage (the fuzz-coverage preset), runs each once over its committed
# seeds and over the corpus a fuzz/run.sh run left, and prints llvm-cov's
# report. Needs llvm-profdata-14 and llvm-cov-14 (Debian's llvm-14).
#   fuzz/coverage.sh [RUN-FOLDER...]    (default build-fuzz/fuzz-runs)
# The per-line listing of what stayed unreached is written to
# build-fuzz-coverage/coverage/unreached.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=("${@:-build-fuzz/fuzz-runs}")
build=build-fuzz-coverage
out="$build/coverage"

cmake --preset fuzz-coverage >/dev/null
cmake --build "$build" >/dev/null
rm -rf "$out"
mkdir -p "$out"

objects=()
while read -r t max_len; do
  dirs=("fuzz/corpus/$t")
  for r in "${runs[@]}"; do
    if [ -d "$r/$t/corpus" ]; then dirs+=("$r/$t/corpus"); fi
  done
  # -runs=0 runs every input given once and fuzzes no further.
  LLVM_PROFILE_FILE="$out/$t.profraw" "$build/fuzz/fuzz_$t" -runs=0 -max_len="$max_len" "${dirs[@]}" \
    </dev/null >"$out/$t.log" 2>&1 || { tail -n 20 "$out/$t.log"; echo "!! $t failed on its corpus" >&2; exit 1; }
  # llvm-cov takes the first program alone and the others after -object.
  if [ ${#objects[@]} -eq 0 ]; then objects=("$build/fuzz/fuzz_$t"); else objects+=(-object "$build/fuzz/fuzz_$t"); fi
done <"$build/fuzz/targets.txt"

llvm-profdata-14 merge -sparse "$out"/*.profraw -o "$out/all.profdata"
# The library's own sources, then the command's; not the targets, tests or
# system headers.
ignore='(/usr/|/fuzz/|/tests/|/build[^/]*/)'
echo "== the library"
llvm-cov-14 report "${objects[@]}" -instr-profile="$out/all.profdata" \
  -ignore-filename-regex="${ignore%)}|/cli/)" -show-branch-summary
echo "== the command"
llvm-cov-14 report "${objects[@]}" -instr-profile="$out/all.profdata" \
  -ignore-filename-regex="$ignore" -show-branch-summary "$PWD/cli"
llvm-cov-14 show "${objects[@]}" -instr-profile="$out/all.profdata" \
  -ignore-filename-regex="$ignore" -line-coverage-lt=100 >"$out/unreached.txt"
echo "unreached lines: $out/unreached.txt"
