# encrypt and decrypt of whole inputs: the bytes are those of the library's
# own EncryptFile, whether the input and output are files, a redirected file
# or pipes, and decrypting gives the input back.
. "$(dirname "$0")/lib.sh"

# Sizes around the block (16) and the piece (4096) the component works in.
SIZES="0 1 15 16 17 4080 4095 4096 4097 5000 8192 12289"

# one_case MODE BITS SIZE
one_case() {
  local mode=$1 bits=$2 size=$3 what="$1/$2/$3 bytes" key iv
  key=${KEY_HEX:0:$((bits / 4))}
  iv=-
  [ "$mode" = ecb ] || iv=$IV_HEX
  local opts=(--mode "$mode" --key-size "$bits" --key-file key.hex --key-hex)
  [ "$iv" = - ] || opts+=(--iv "$iv")
  make_data "$size" plain
  "$REFERENCE" file "$mode" "$bits" "$key" "$iv" plain expected || { check false "$what: reference failed"; return; }

  rm -f sealed && run encrypt "${opts[@]}" plain sealed
  expect_status 0 "$what: encrypt file"
  check "same_file sealed expected" "$what: file ciphertext differs from EncryptFile"

  tf encrypt "${opts[@]}" <plain >redirected 2>/dev/null
  check "same_file redirected expected" "$what: redirected stdin ciphertext differs from EncryptFile"

  cat plain | tf encrypt "${opts[@]}" | cat >piped
  check "same_file piped expected" "$what: piped ciphertext differs from EncryptFile"

  rm -f opened && run decrypt "${opts[@]}" expected opened
  expect_status 0 "$what: decrypt file"
  check "same_file opened plain" "$what: decrypted file differs from the plaintext"

  cat expected | tf decrypt "${opts[@]}" - - | cat >opened_pipe
  check "same_file opened_pipe plain" "$what: decrypted pipe differs from the plaintext"
}

for size in $SIZES; do
  for mode in ecb cbc cfb ofb; do one_case "$mode" 128 "$size"; done
done
for bits in 192 256; do
  for size in 0 4096 5000; do one_case cbc "$bits" "$size"; done
done

# A pipe far larger than the buffers the command holds: 16 MiB through a pipe
# both ways, compared by checksum against the reference on the same bytes.
head -c $((16 << 20)) /dev/zero | tr '\0' 'x' >big
"$REFERENCE" file ofb 256 "$KEY_HEX" "$IV_HEX" big big.expected
opts=(--mode ofb --key-size 256 --key-file key.hex --key-hex --iv "$IV_HEX")
got=$(cat big | tf encrypt "${opts[@]}" | tee big.sealed | md5sum)
check "[ \"$got\" = \"$(md5sum <big.expected)\" ]" "16 MiB pipe: ciphertext differs from EncryptFile"
got=$(cat big.sealed | tf decrypt "${opts[@]}" | md5sum)
check "[ \"$got\" = \"$(md5sum <big)\" ]" "16 MiB pipe: round trip differs"
rm -f big big.expected big.sealed

finish
