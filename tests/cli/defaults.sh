# Keys and defaults: a hex key of 32, 48 or 64 digits sets the key size; a
# key longer or shorter than its size uses gets one warning naming both
# counts; encrypting in ECB without --mode warns once; an IV with ECB is wrong
# usage; --quiet silences the warnings. --new-iv makes, keeps and uses an IV.
. "$(dirname "$0")/lib.sh"

make_data 1000 plain
text_hex=$(printf 'correct horse battery' | od -An -v -tx1 | tr -d ' \n')

# key digits | options | the size the ciphertext must be made at | the warning expected, or -
while IFS='|' read -r key options bits warning; do
  printf '%s\n' "$key" >key.case
  "$REFERENCE" file ecb "$bits" "$key" - plain expected
  rm -f sealed
  run encrypt --mode ecb $options --key-file key.case --key-hex plain sealed
  what="key of ${#key} digits with '$options'"
  expect_status 0 "$what"
  check "same_file sealed expected" "$what: not the ciphertext of a $bits-bit key"
  if [ "$warning" = - ]; then
    check "[ ! -s err.txt ]" "$what: warned '$(cat err.txt)'"
  else
    expect_message "warning: $warning" "$what"
  fi
done <<CASES
${KEY_HEX:0:32}||128|-
${KEY_HEX:0:48}||192|-
$KEY_HEX||256|-
$KEY_HEX|--key-size 256|256|-
$KEY_HEX|--key-size 128|128|the key is 32 bytes and a 128-bit key uses 16
${KEY_HEX:0:40}||128|the key is 20 bytes and a 128-bit key uses 16
${KEY_HEX:0:4}|--key-size 256|256|the key is 2 bytes and a 256-bit key uses 32: it is padded with zero bytes
${KEY_HEX:0:4}|--key-size 256 --quiet|256|-
$text_hex|--key-size 192|192|the key is 21 bytes and a 192-bit key uses 24
CASES

# A text key is never sized by its length: 32 characters stay 128 bits.
printf '%s\n' "${KEY_HEX:0:32}" >key.text32
run encrypt --mode ecb --key-file key.text32 plain sealed.text
expect_message "warning: the key is 32 bytes and a 128-bit key uses 16" "a 32-character text key"

# ECB without --mode warns once when encrypting, and only then.
printf '%s\n' "${KEY_HEX:0:32}" >key.128
run encrypt --mode ecb --key-file key.128 --key-hex plain sealed.128
while IFS='|' read -r args input warns; do
  rm -f out.bin
  run $args --key-file key.128 --key-hex "$input" out.bin
  expect_status 0 "$args"
  if [ "$warns" = yes ]; then
    expect_message "warning: ECB, the default mode" "$args"
  else
    check "[ ! -s err.txt ]" "$args warned '$(cat err.txt)'"
  fi
done <<CASES
encrypt|plain|yes
encrypt --quiet|plain|no
encrypt --mode ecb|plain|no
encrypt --mode cbc --iv $IV_HEX|plain|no
decrypt|sealed.128|no
CASES

# An IV with ECB, given or by default, is wrong usage; no output appears.
printf '%b' "$(echo "$IV_HEX" | sed 's/../\\x&/g')" >iv.bin
for args in "--iv $IV_HEX" "--mode ecb --iv-file iv.bin" "--mode ECB --iv $IV_HEX"; do
  run encrypt $args --key-file key.128 --key-hex plain never
  expect_status 2 "encrypt $args"
  expect_message "ECB takes no IV" "encrypt $args"
  run decrypt $args --key-file key.128 --key-hex plain never
  expect_status 2 "decrypt $args"
done
check "[ ! -e never ]" "an IV with ECB left an output file"

# --new-iv: 16 random bytes in the file, the ciphertext of EncryptFile under
# them, and --iv-file reads them back.
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }
for mode in cbc cfb ofb; do
  rm -f msg.iv sealed.new opened.new
  run encrypt --mode "$mode" --new-iv msg.iv --key-file key.128 --key-hex plain sealed.new
  expect_status 0 "encrypt --mode $mode --new-iv"
  check "[ \$(stat -c %s msg.iv) -eq 16 ]" "--new-iv in $mode: the IV file is not 16 bytes"
  "$REFERENCE" file "$mode" 128 "${KEY_HEX:0:32}" "$(hex_of msg.iv)" plain expected.new
  check "same_file sealed.new expected.new" "--new-iv in $mode: not the ciphertext under the IV kept"
  run decrypt --mode "$mode" --iv-file msg.iv --key-file key.128 --key-hex sealed.new opened.new
  check "same_file opened.new plain" "--new-iv in $mode: --iv-file does not give the plaintext back"
done
cp msg.iv first.iv
run encrypt --mode cbc --new-iv second.iv --key-file key.128 --key-hex plain sealed.second
check "! same_file first.iv second.iv" "two runs of --new-iv drew the same IV"

# An IV file is replaced only with --force; a refused or failed run leaves
# no file it made, and the old IV as it was.
run encrypt --mode cbc --new-iv first.iv --key-file key.128 --key-hex plain sealed.kept
expect_status 1 "--new-iv over an existing file"
expect_message "IV file 'first.iv' exists" "--new-iv over an existing file"
check "same_file first.iv msg.iv && [ ! -e sealed.kept ]" "a refused --new-iv changed the IV or wrote output"
run encrypt --force --mode cbc --new-iv first.iv --key-file key.128 --key-hex plain sealed.forced
expect_status 0 "--new-iv --force over an existing file"
check "! same_file first.iv msg.iv" "--new-iv --force kept the old IV"
run encrypt --mode cbc --new-iv made.iv --key-file key.128 --key-hex no-such-input sealed.x
expect_status 1 "--new-iv with a missing input"
run encrypt --mode cbc --new-iv made.iv --key-file key.128 --key-hex plain existing.out
run encrypt --mode cbc --new-iv made2.iv --key-file key.128 --key-hex plain existing.out
expect_status 1 "--new-iv with an output that exists"
check "[ ! -e made2.iv ]" "a failed run left the IV file it made"

# Wrong usage: with ECB, with another IV, or for decrypt.
for args in "--new-iv n.iv" "--mode cbc --new-iv n.iv --iv $IV_HEX" "--mode cbc --new-iv n.iv --iv-file iv.bin"; do
  run encrypt $args --key-file key.128 --key-hex plain never
  expect_status 2 "encrypt $args"
done
run decrypt --mode cbc --new-iv n.iv --key-file key.128 --key-hex sealed.new never
expect_status 2 "decrypt --new-iv"
check "[ ! -e n.iv ] && [ ! -e never ]" "wrong usage of --new-iv left a file"

# Options after the operands, and the top-level options after the
# subcommand, are taken.
rm -f late.out
run encrypt plain late.out --mode cbc --iv "$IV_HEX" --key-file key.128 --key-hex
"$REFERENCE" file cbc 128 "${KEY_HEX:0:32}" "$IV_HEX" plain expected.late
check "same_file late.out expected.late" "options after the operands were not taken"
run encrypt --kernels fastest --mode ecb --key-file key.128 --key-hex plain /dev/null
expect_status 0 "--kernels after the subcommand"
run encrypt --mode ecb --key-file key.128 --key-hex plain /dev/null --kernels no-such-policy
expect_status 2 "--kernels with a policy that does not exist, after the operands"

finish
