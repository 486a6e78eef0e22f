# --text, encode and decode in fixed memory: 500 MB through each, from a file
# and from a pipe, with the peak resident memory of the command at most
# 64 MiB, and the bytes those of the component's string operations (the
# reference runs EncryptString on the whole) or the input back.
. "$(dirname "$0")/lib.sh"
PEAK=$4
# A sanitizer's quarantine and shadow memory are not the command's.
[ "${5:-}" = sanitized ] && { echo "memory.sh: skipped under sanitizers"; exit 77; }

SIZE=500000000
LIMIT_KIB=$((64 * 1024))
opts=(--quiet --mode cbc --key-size 256 --key-file key.hex --key-hex --iv "$IV_HEX")
make_data "$SIZE" big

# measure NAME ARGS...: runs the command under the peak meter, stdin from
# $STDIN (a file, or - for the pipe fed by the caller).
measure() {
  local name=$1
  shift
  "$PEAK" peak.txt "$TWOFISH" "$@" 2>err.txt
  RC=$?
  expect_status 0 "$name"
  local kib
  kib=$(cat peak.txt)
  echo "$name: peak ${kib} KiB"
  check "[ $kib -le $LIMIT_KIB ]" "$name: peak resident memory ${kib} KiB, above $LIMIT_KIB"
}

measure "encode of a 500 MB file" encode big big.txt
measure "decode of 667 MB of text" decode big.txt big.back
check "same_file big big.back" "decode of the encoded 500 MB does not give them back"
rm -f big.back
check "[ \$(wc -c <big.txt) -eq $(( (SIZE / 3) * 4 + (SIZE % 3 ? SIZE % 3 + 1 : 0) + 1 )) ]" "encode of 500 MB is not ceil(4n/3) characters and a line break"
rm -f big.txt

measure "encrypt --text of a 500 MB file" encrypt --text "${opts[@]}" big big.tf.txt
"$REFERENCE" text cbc 256 "$KEY_HEX" "$IV_HEX" big expected.txt
printf '\n' >>expected.txt
check "same_file big.tf.txt expected.txt" "encrypt --text of 500 MB differs from EncryptString"
rm -f expected.txt
cat big.tf.txt | measure "decrypt --text of 667 MB of text from a pipe" decrypt --text "${opts[@]}" - big.opened
check "same_file big big.opened" "decrypt --text of 500 MB does not give them back"
rm -f big.opened
measure "decrypt --text --no-pad-check of 667 MB of text" decrypt --text --no-pad-check "${opts[@]}" big.tf.txt big.opened
check "same_file big big.opened" "decrypt --text --no-pad-check of 500 MB does not give them back"
rm -f big.opened big.tf.txt
cat big | measure "encode of a 500 MB pipe" encode - big.txt
rm -f big.txt big

finish
