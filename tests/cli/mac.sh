# mac: the CBC-MAC is the last ciphertext block of the input encrypted in CBC
# from the IV; --expect checks it and sets the exit status.
. "$(dirname "$0")/lib.sh"

opts=(--quiet --key-size 192 --key-file key.hex --key-hex --iv "$IV_HEX")
for size in 0 5 4096 10000; do
  make_data "$size" plain
  "$REFERENCE" file cbc 192 "${KEY_HEX:0:48}" "$IV_HEX" plain sealed
  tail -c 16 sealed >last
  mac=$(hex last)
  run mac "${opts[@]}" plain
  expect_status 0 "mac of $size bytes"
  check "[ \"\$(cat out.txt)\" = $mac ]" "mac of $size bytes is '$(cat out.txt)', the last CBC block is $mac"
  piped=$(cat plain | tf mac "${opts[@]}")
  check "[ \"$piped\" = $mac ]" "mac of $size bytes from a pipe is '$piped'"

  run mac "${opts[@]}" --expect "$mac" plain
  expect_status 0 "mac --expect, right MAC of $size bytes"
  check "[ ! -s out.txt ]" "mac --expect printed something"
  run mac "${opts[@]}" --expect "$(echo "$mac" | tr 'A-F' 'a-f')" plain
  expect_status 0 "mac --expect in lower case"
done

# Wrong: every digit moved on by one, or the input longer by one byte.
wrong=$(echo "$mac" | tr '0-9A-F' '1-9A-F0')
run mac "${opts[@]}" --expect "$wrong" plain
expect_status 1 "mac --expect with a wrong MAC"
expect_message "does not match" "mac --expect with a wrong MAC"
printf 'x' >>plain
run mac "${opts[@]}" --expect "$mac" plain
expect_status 1 "mac --expect of a changed input"

for bad in 00 "$mac"00 "${mac:0:31}G"; do
  run mac "${opts[@]}" --expect "$bad" plain
  expect_status 2 "mac --expect '$bad' is no MAC"
done

# Without --iv, the all-zero IV that every example gives.
run mac --key-file key.hex --key-hex plain
expect_status 0 "mac without an IV"
cp out.txt mac.default
run mac --key-file key.hex --key-hex --iv 00000000000000000000000000000000 plain
check "[ -s mac.default ] && same_file out.txt mac.default" "mac without an IV is not the MAC under the zero IV"

finish
