# Where the key comes from: every source gives the same key, the key string
# is the component's (1 to 156 bytes), and no message ever shows it.
. "$(dirname "$0")/lib.sh"

make_data 300 plain
TEXT_KEY='correct horse battery'
text_key_hex=$(printf '%s' "$TEXT_KEY" | od -An -v -tx1 | tr -d ' \n')
"$REFERENCE" file cbc 256 "$text_key_hex" "$IV_HEX" plain expected
opts=(--mode cbc --key-size 256 --iv "$IV_HEX")

# Each source of the same key: the ciphertext of the reference.
printf '%s\n' "$TEXT_KEY" >key.lf
printf '%s\r\n' "$TEXT_KEY" >key.crlf
printf '%s' "$TEXT_KEY" >key.bare
printf '%s\nsecond line\n' "$TEXT_KEY" >key.twolines
printf '%s\n' "$text_key_hex" >key.texthex
for source in "--key-file key.lf" "--key-file key.crlf" "--key-file key.bare" "--key-file key.twolines" \
  "--key-env TEXT_KEY" "--key-file key.texthex --key-hex" "--key-env TEXT_KEY_HEX --key-hex"; do
  rm -f sealed
  TEXT_KEY=$TEXT_KEY TEXT_KEY_HEX=$text_key_hex run encrypt "${opts[@]}" $source plain sealed
  expect_status 0 "key from $source"
  check "same_file sealed expected" "key from $source gives other ciphertext than EncryptFile"
done

# A binary key with NUL and line-end bytes can only come as hex.
binary_key=000A0D00FF
"$REFERENCE" file ecb 128 "$binary_key" - plain expected.binary
echo "$binary_key" >key.binary
rm -f sealed && run encrypt --key-file key.binary --key-hex plain sealed
check "same_file sealed expected.binary" "binary hex key gives other ciphertext than EncryptFile"

# The component's limits on the key string, with its own messages.
head -c 156 /dev/zero | tr '\0' k >key.156
head -c 157 /dev/zero | tr '\0' k >key.157
: >key.empty
rm -f sealed && run encrypt --key-file key.156 plain sealed
expect_status 0 "a 156-byte key"
run encrypt --key-file key.157 plain sealed.157
expect_status 1 "a 157-byte key"
expect_message "^twofish: Key must be between 1 and 156 bytes" "a 157-byte key"
run encrypt --key-file key.empty plain sealed.empty
expect_status 1 "an empty key"
expect_message "^twofish: Zero length key is not valid" "an empty key"
check "[ ! -e sealed.157 ] && [ ! -e sealed.empty ]" "a refused key left an output file"

# Errors about a key never repeat it.
SECRET='Zebra-Quartz-7741'
printf '%s\n' "$SECRET" >key.secret
for args in "--key-file key.secret --key-hex" "--key-file key.secret --mode cbc" \
  "--key-env SECRET --mode ofb" "--key-file key.secret --key-size 100"; do
  SECRET=$SECRET run encrypt $args plain never
  check "[ $RC -ne 0 ]" "'$args' should fail"
  check "! grep -q Zebra err.txt out.txt" "'$args': the key appears in a message"
done

# Missing sources.
run encrypt --key-file no-such-file plain sealed.x
expect_status 1 "a missing key file"
expect_message "no-such-file" "a missing key file"
env -u NOT_SET_ANYWHERE "$TWOFISH" encrypt --key-env NOT_SET_ANYWHERE plain sealed.x >out.txt 2>err.txt </dev/null
RC=$?
expect_status 1 "an unset key variable"
expect_message "NOT_SET_ANYWHERE" "an unset key variable"
run encrypt plain sealed.x
expect_status 2 "no key and no terminal"
expect_message "no key" "no key and no terminal"
check "[ ! -e sealed.x ]" "a missing key left an output file"

finish
