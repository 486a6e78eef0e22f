#!/usr/bin/env bash
# seal and open with a key file against age with an X25519 key, on the same
# file in the page cache, in one run: the best of five for each.
#   bash bench/seal_vs_age.sh TWOFISH [MIB]
# Outputs go to /dev/null and to a file beside the input; the file outputs
# include what the system takes to write them (and, for seal and open, the
# flush to disk that makes the output durable before it is renamed in place).
set -euo pipefail
twofish=$(realpath "$1")
mib=${2:-1024}
work=$(mktemp -d "${TMPDIR:-/tmp}/seal-vs-age.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c $((mib << 20)) /dev/urandom >plain
cat plain >/dev/null
"$twofish" keygen key
age-keygen -o age.key 2>/dev/null
recipient=$(age-keygen -y age.key)
"$twofish" seal --key-file key plain plain.sealed
age -r "$recipient" -o plain.age plain

best() {  # LABEL COMMAND...: the best wall time of five runs, in seconds
  local label=$1 best=
  shift
  for _ in 1 2 3 4 5; do
    rm -f out
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
  done
  printf '%-34s %6.3f s\n' "$label" "$best"
}

best "seal, to /dev/null" "$twofish" seal --key-file key plain /dev/null
best "age -r, to /dev/null" sh -c 'age -r "$0" plain >/dev/null' "$recipient"
best "open, to /dev/null" "$twofish" open --key-file key plain.sealed /dev/null
best "age -d, to /dev/null" sh -c 'age -d -i age.key plain.age >/dev/null' 
best "seal, to a file" "$twofish" seal --key-file key plain out
best "age -r, to a file" age -r "$recipient" -o out plain
best "open, to a file" "$twofish" open --key-file key plain.sealed out
best "age -d, to a file" age -d -i age.key -o out plain.age
