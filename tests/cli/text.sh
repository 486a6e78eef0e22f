# --text, encode and decode: the printable text form that applications keep
# in databases and configuration files.
. "$(dirname "$0")/lib.sh"

opts=(--mode cbc --key-size 256 --key-file key.hex --key-hex --iv "$IV_HEX")

# --text gives exactly EncryptString's text (one line), and takes it back.
# Each case: a name and the printf format of the plaintext.
while IFS='|' read -r name format; do
  printf "$format" >plain
  "$REFERENCE" text cbc 256 "$KEY_HEX" "$IV_HEX" plain expected
  printf '\n' >>expected
  run_in plain encrypt --text "${opts[@]}"
  expect_status 0 "$name: encrypt --text"
  check "same_file out.txt expected" "$name: --text differs from EncryptString"
  cp out.txt sealed.txt
  run_in sealed.txt decrypt --text "${opts[@]}"
  check "same_file out.txt plain" "$name: decrypt --text does not give exactly the text back"
done <<'CASES'
empty|
one letter|a
fifteen bytes|123456789012345
one block|1234567890123456
bytes above 127 and NUL|\377\000\200abc\000
a line inside|first\nsecond
CASES

# A line break at the end of the text is not part of it, on either side.
printf 'secret' >bare
printf 'secret\n' >lf
printf 'secret\r\n' >crlf
for f in bare lf crlf; do run_in "$f" encrypt --text "${opts[@]}"; cp out.txt "$f.txt"; done
check "same_file bare.txt lf.txt && same_file bare.txt crlf.txt" "a trailing line break changed the --text ciphertext"
check "[ \$(head -c 22 bare.txt | tr -d '+\\-0-9A-Za-z' | wc -c) -eq 0 ] && [ \$(wc -c <bare.txt) -eq 23 ]" \
  "a short text is not 22 characters of the alphabet and a line break"
tr -d '\n' <bare.txt >bare.noeol
run_in bare.noeol decrypt --text "${opts[@]}"
check "[ \"\$(cat out.txt)\" = secret ] && [ \$(wc -c <out.txt) -eq 6 ]" "decrypt --text of text without a line break"

# Too short to be a ciphertext: the component's own message.
echo 'MK7X' >short.txt
run_in short.txt decrypt --text "${opts[@]}"
expect_status 1 "decrypt --text of 4 characters"
expect_message "Input not valid - length" "decrypt --text of 4 characters"

# encode and decode against the published worked values of the text form.
while IFS='|' read -r format text; do
  printf "$format" >bytes
  run_in bytes encode
  check "[ \"\$(cat out.txt)\" = \"$text\" ]" "encode of '$format' gave '$(cat out.txt)', expected '$text'"
  echo "$text" >text.in
  run_in text.in decode
  check "same_file out.txt bytes" "decode of '$text' does not give '$format' back"
done <<'CASES'
|
a|ME
ab|MK6
abc|MK7X
abcd|MK7XN+
Hello|G4JgP4w
\000|++
\377\377\377|zzzz
CASES

# decode refuses what is not the text form, naming the character and where it
# is, and takes one final line break; the component would read zero bits.
while IFS='|' read -r format message; do
  printf "$format" >bad.txt
  run_in bad.txt decode
  expect_status 1 "decode of '$format'"
  expect_message "$message" "decode of '$format'"
  check "[ ! -s out.txt ]" "decode of '$format' wrote something"
  run_in bad.txt decrypt --text "${opts[@]}"
  expect_status 1 "decrypt --text of '$format'"
  expect_message "$message" "decrypt --text of '$format'"
done <<'CASES'
G4J*P4w\n|'\*' at position 4
G4JgP4w\n\n|byte 0x0A at position 8
G4J gP4w|byte 0x20 at position 4
\303\251G4J|byte 0xC3 at position 1
CASES
# Binary ciphertext given to decrypt --text: the hint says to drop --text.
printf 'secret' >secret
run encrypt "${opts[@]}" secret secret.bin
run decrypt --text "${opts[@]}" secret.bin opened.bin
expect_status 1 "decrypt --text of binary ciphertext"
expect_message "not the text form: .* (binary ciphertext is decrypted without --text)" "decrypt --text of binary ciphertext"
run_in secret.bin decode
check "! grep -q -- --text err.txt" "decode of bytes hints at --text"
printf 'G4JgP4w\r\n' >crlf.txt
run_in crlf.txt decode
check "[ \"\$(cat out.txt)\" = Hello ]" "decode of a text ending in CR LF"

# decrypt --text checks the pad as binary decryption does; --no-pad-check
# gives what DecryptString gives.
printf 'Hello' >hello
run_in hello encrypt --text "${opts[@]}"
cp out.txt hello.txt
WRONG=wrong-key run_in hello.txt decrypt --quiet --text --mode cbc --key-size 256 --key-env WRONG --iv "$IV_HEX"
expect_status 1 "decrypt --text with a wrong key"
expect_message "key, IV or mode is wrong" "decrypt --text with a wrong key"
check "[ ! -s out.txt ]" "decrypt --text with a wrong key wrote something"
WRONG=wrong-key run_in hello.txt decrypt --text --no-pad-check --mode cbc --key-size 256 --key-env WRONG --iv "$IV_HEX"
expect_status 0 "decrypt --text --no-pad-check with a wrong key"

# More than a piece of text (the held stream takes one piece at a time),
# with and without the pad check.
make_data 9999 long
printf x >>long  # random bytes could end in the line break that --text drops
run_in long encrypt --text "${opts[@]}"
cp out.txt long.txt
for check in "" --no-pad-check; do
  run_in long.txt decrypt --text $check "${opts[@]}"
  expect_status 0 "decrypt --text $check of 10000 bytes"
  check "same_file out.txt long" "decrypt --text $check of 10000 bytes does not give them back"
done

make_data 1000 blob
run encode blob blob.txt
run decode blob.txt blob.back
check "same_file blob blob.back" "encode then decode of 1000 random bytes"

finish
