#!/usr/bin/env bash
# The command's main job on a sample: encrypt a file in CBC, decrypt it, show
# that the bytes came back, and print the CBC-MAC.
#   bash scripts/demo.sh [PATH-TO-twofish]
set -euo pipefail
tool="${1:-$(dirname "$0")/../build/cli/twofish}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

head -c 100000 /dev/urandom >"$work/sample.bin"
# A demonstration key in a file of its own: keys never go on the command line.
head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/key.hex"
iv="$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')"
key=(--key-size 256 --key-file "$work/key.hex" --key-hex --iv "$iv")
opts=(--mode cbc "${key[@]}")

"$tool" encrypt "${opts[@]}" "$work/sample.bin" "$work/sample.bin.tf"
"$tool" decrypt "${opts[@]}" "$work/sample.bin.tf" "$work/sample.out"
echo "plaintext:  $(stat -c %s "$work/sample.bin") bytes, sha256 $(sha256sum <"$work/sample.bin" | cut -c1-16)…"
echo "ciphertext: $(stat -c %s "$work/sample.bin.tf") bytes"
if cmp -s "$work/sample.bin" "$work/sample.out"; then
  echo "decrypted:  identical to the plaintext"
else
  echo "decrypted:  DIFFERS from the plaintext" >&2
  exit 1
fi
echo "CBC-MAC:    $("$tool" mac "${key[@]}" "$work/sample.bin")"
