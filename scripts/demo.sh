#!/usr/bin/env bash
# The command's main job on a sample: encrypt a file in CBC, decrypt it, show
# that the bytes came back, and print the CBC-MAC.
#   bash scripts/demo.sh [PATH-TO-twofish]
set -euo pipefail
tool="${1:-$(dirname "$0")/../build/cli/twofish}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

head -c 100000 /dev/urandom >"$work/sample.bin"
# Demonstration keys in files of their own: keys never go on the command
# line. Each is as long as the key size takes; the MAC has a key of its own,
# since under the encryption key and IV it would be just the last ciphertext
# block.
bits=256
random_hex() { head -c "$1" /dev/urandom | od -An -v -tx1 | tr -d ' \n'; }
random_hex $((bits / 8)) >"$work/key.hex"
random_hex $((bits / 8)) >"$work/mac-key.hex"
iv="$(random_hex 16)"
opts=(--mode cbc --key-size "$bits" --key-file "$work/key.hex" --key-hex --iv "$iv")
mac=(--key-size "$bits" --key-file "$work/mac-key.hex" --key-hex --iv 00000000000000000000000000000000)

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
echo "CBC-MAC:    $("$tool" mac "${mac[@]}" "$work/sample.bin") (its own key, a zero IV, a fixed length)"
