# Wrong usage exits 2 and failures exit 1, each with one line on stderr that
# starts "twofish: ".
. "$(dirname "$0")/lib.sh"

make_data 100 plain
k=(--key-file key.hex --key-hex)
: >empty
head -c 20 /dev/zero >twenty
echo "$IV_HEX" >iv.hex
echo 0a1 >key.odd
echo "0a1 not hex" >key.text  # random bytes could begin with a line break or a digit

# Wrong usage: arguments, the message expected, all exit 2.
while IFS='|' read -r args message; do
  run $args
  expect_status 2 "twofish $args"
  expect_message "$message" "twofish $args"
done <<CASES
frobnicate|subcommand
encrypt --mode xts ${k[*]} plain|xts
encrypt --mode ${k[*]} plain|mode
encrypt --key-size 100 ${k[*]} plain|100
decrypt --key-size 512 ${k[*]} plain|512
encrypt --key-file key.hex --key-env HOME plain|key-env
encrypt --iv 00 --iv-file plain ${k[*]} plain|iv
encrypt --iv 0G ${k[*]} plain|--iv: 'G' at position 2 is not a hexadecimal digit
encrypt --mode cbc --iv zz ${k[*]} plain|'z' at position 1 is not a hexadecimal digit
encrypt --mode cbc --iv 123 ${k[*]} plain|odd number
encrypt --mode cbc --iv 00 ${k[*]} plain|32 digits
encrypt --mode cbc --iv ${IV_HEX:0:30} ${k[*]} plain|32 digits
encrypt --mode cbc --iv ${IV_HEX}00 ${k[*]} plain|32 digits
encrypt --mode cbc --iv-file empty ${k[*]} plain|holds 0 bytes
encrypt --mode cbc --iv-file twenty ${k[*]} plain|16 bytes
encrypt --mode cbc --iv-file iv.hex ${k[*]} plain|looks like hexadecimal text
encrypt --no-such-option ${k[*]} plain|no-such-option
encrypt ${k[*]} plain out extra|extra
mac --mode cbc ${k[*]} plain|mode
encrypt --mode cbc ${k[*]} plain sealed|^twofish: IV not set: cbc needs one: --iv HEX or --iv-file FILE, or --new-iv FILE
decrypt --mode cfb ${k[*]} plain sealed|^twofish: IV not set: cfb needs one: --iv HEX or --iv-file FILE\$
encrypt --key-file key.odd --key-hex plain sealed|odd number of hexadecimal digits
encrypt --key-file key.text --key-hex plain sealed|the key (--key-hex): character 4 is not a hexadecimal digit\$
CASES

# Nothing at all: the usage, every subcommand on a line of its own.
run
expect_status 2 "twofish with no arguments"
for sub in encrypt decrypt mac encode decode selftest; do
  check "grep -q '^ *$sub  ' err.txt" "the usage does not list $sub: $(head -c 300 err.txt)"
done

# Failures of the job itself: arguments, the message expected, all exit 1.
while IFS='|' read -r args message; do
  run $args
  expect_status 1 "twofish $args"
  expect_message "$message" "twofish $args"
done <<CASES
encrypt ${k[*]} no-such-input sealed|no-such-input
encrypt ${k[*]} . sealed|Is a directory
encrypt --mode ofb --iv-file no-such-iv ${k[*]} plain sealed|no-such-iv
decrypt ${k[*]} empty opened|^twofish: Input not valid
decrypt ${k[*]} twenty opened|^twofish: Input not valid
encrypt ${k[*]} plain no-such-folder/sealed|no-such-folder
CASES
check "[ ! -e sealed ] && [ ! -e opened ]" "a failed run left an output file"

# The same failures through pipes, and a wrong key whose pad count exceeds
# the last piece.
cat twenty | tf decrypt "${k[@]}" >/dev/null 2>err.txt
RC=$?
expect_status 1 "decrypt of a 20-byte pipe"
expect_message "^twofish: Input not valid" "decrypt of a 20-byte pipe"

cat empty | tf decrypt "${k[@]}" >/dev/null 2>err.txt
RC=$?
expect_status 1 "decrypt of an empty pipe"
expect_message "^twofish: Input not valid" "decrypt of an empty pipe"
# (With these fixed keys the wrongly decrypted pad count is above 16.)
tf encrypt "${k[@]}" empty >sealed.ecb 2>/dev/null
cat sealed.ecb | TOO_WRONG=other-key tf decrypt --quiet --key-env TOO_WRONG >/dev/null 2>err.txt
RC=$?
expect_status 1 "decrypt of one block with a wrong key"
expect_message "key, IV or mode is wrong" "decrypt of one block with a wrong key"

# An empty name is not standard input.
for args in "encrypt ${k[*]} '' sealed" "encrypt ${k[*]} plain ''" "decode '' -" "mac ${k[*]} --iv $IV_HEX ''"; do
  eval "run $args"
  expect_status 2 "twofish $args"
  expect_message "empty name" "twofish $args"
done
check "[ ! -e sealed ]" "an empty name left an output file"

# Ciphertext in the text form decrypted as binary: the length error says so,
# from a file and from a pipe.
printf 'secret' | tf encrypt --text "${k[@]}" >sealed.txt 2>/dev/null
run decrypt "${k[@]}" sealed.txt opened
expect_status 1 "binary decrypt of the text form"
expect_message "Input not valid.*use --text" "binary decrypt of the text form"
cat sealed.txt | tf decrypt "${k[@]}" >/dev/null 2>err.txt
RC=$?
expect_status 1 "binary decrypt of the text form from a pipe"
expect_message "Input not valid.*use --text" "binary decrypt of the text form from a pipe"
run decrypt "${k[@]}" twenty opened
check "! grep -q -- --text err.txt" "a hint of --text for a binary input"

# Wrong keys are reported, not written: 40 keys over the same 1000 bytes,
# from a file into a file and from a pipe into a pipe.
head -c 1000 /dev/zero | tr '\0' 'w' >plain1000
run encrypt "${k[@]}" plain1000 sealed1000
wrong_written=0
for i in $(seq 40); do
  WRONG=wrong-key-$i run decrypt --key-env WRONG sealed1000 opened
  [ "$RC" -eq 1 ] && grep -q "key, IV or mode is wrong" err.txt && [ ! -e opened ] || wrong_written=$((wrong_written + 1))
  n=$(cat sealed1000 | WRONG=wrong-key-$i tf decrypt --key-env WRONG 2>/dev/null | wc -c)
  [ "$n" -eq 0 ] || wrong_written=$((wrong_written + 1))
done
check "[ $wrong_written -eq 0 ]" "$wrong_written of 80 decryptions with a wrong key were not refused"
# ... and a wrong mode, or a wrong IV in OFB. (In CBC and CFB a wrong IV
# garbles only the first block, so the pad cannot show it.)
run encrypt --mode cbc --iv "$IV_HEX" "${k[@]}" plain1000 sealed.cbc
run encrypt --mode ofb --iv "$IV_HEX" "${k[@]}" plain1000 sealed.ofb
while IFS='|' read -r file wrong; do
  run decrypt $wrong "${k[@]}" "$file" opened
  expect_status 1 "decrypt of $file with $wrong"
  expect_message "key, IV or mode is wrong" "decrypt of $file with $wrong"
done <<CASES
sealed.cbc|--mode cfb --iv $IV_HEX
sealed.cbc|--mode ecb
sealed.ofb|--mode ofb --iv 00000000000000000000000000000000
CASES
check "[ ! -e opened ]" "a refused decrypt left an output file"
# --no-pad-check decrypts such data without a word, as the component would.
run decrypt --no-pad-check --mode ecb "${k[@]}" sealed.cbc opened
expect_status 0 "--no-pad-check with the wrong mode"
run decrypt --no-pad-check --mode cbc --iv "$IV_HEX" "${k[@]}" sealed.cbc opened.right
check "same_file opened.right plain1000" "--no-pad-check with the right key does not give the plaintext"

# --iv-any-length hands other lengths to the component, which zero-extends.
run encrypt --mode cbc --iv 00 --iv-any-length "${k[@]}" plain by-short-iv
run encrypt --mode cbc --iv 00000000000000000000000000000000 "${k[@]}" plain by-zero-iv
check "[ -s by-short-iv ] && same_file by-short-iv by-zero-iv" "--iv-any-length: a short IV is not zero-extended"

# The IV file holds the IV's bytes.
printf '%b' "$(echo "$IV_HEX" | sed 's/../\\x&/g')" >iv.bin
run encrypt --mode cfb --iv-file iv.bin "${k[@]}" plain by-file
run encrypt --mode cfb --iv "$IV_HEX" "${k[@]}" plain by-hex
check "same_file by-file by-hex" "--iv-file and --iv of the same IV differ"

finish
