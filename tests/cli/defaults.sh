# Keys and defaults: a hex key of 32, 48 or 64 digits sets the key size; a
# key longer or shorter than its size uses gets one warning naming both
# counts; encrypting in ECB without --mode warns once; an IV with ECB is wrong
# usage; --quiet silences the warnings.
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

finish
