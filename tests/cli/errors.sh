# Wrong usage exits 2 and failures exit 1, each with one line on stderr that
# starts "twofish: ".
. "$(dirname "$0")/lib.sh"

make_data 100 plain
k=(--key-file key.hex --key-hex)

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
encrypt --iv 0G ${k[*]} plain|--iv
encrypt --no-such-option ${k[*]} plain|no-such-option
encrypt ${k[*]} plain out extra|extra
mac --mode cbc ${k[*]} plain|mode
CASES

# Nothing at all: the usage, every subcommand on a line of its own.
run
expect_status 2 "twofish with no arguments"
for sub in encrypt decrypt mac encode decode selftest; do
  check "grep -q '^ *$sub  ' err.txt" "the usage does not list $sub: $(head -c 300 err.txt)"
done

# Failures of the job itself: arguments, the message expected, all exit 1.
: >empty
head -c 20 /dev/zero >twenty
while IFS='|' read -r args message; do
  run $args
  expect_status 1 "twofish $args"
  expect_message "$message" "twofish $args"
done <<CASES
encrypt ${k[*]} no-such-input sealed|no-such-input
encrypt ${k[*]} . sealed|Is a directory
encrypt --mode cbc ${k[*]} plain sealed|Twofish: IV not set
decrypt --mode cfb ${k[*]} plain sealed|Twofish: IV not set
encrypt --mode ofb --iv-file no-such-iv ${k[*]} plain sealed|no-such-iv
decrypt ${k[*]} empty opened|Twofish: Input not valid
decrypt ${k[*]} twenty opened|Twofish: Input not valid
encrypt ${k[*]} plain no-such-folder/sealed|no-such-folder
CASES
check "[ ! -e sealed ] && [ ! -e opened ]" "a failed run left an output file"

# The same failures through pipes, and a wrong key whose pad count exceeds
# the last piece.
cat twenty | tf decrypt "${k[@]}" >/dev/null 2>err.txt
RC=$?
expect_status 1 "decrypt of a 20-byte pipe"
expect_message "Twofish: Input not valid" "decrypt of a 20-byte pipe"

cat empty | tf decrypt "${k[@]}" >/dev/null 2>err.txt
RC=$?
expect_status 1 "decrypt of an empty pipe"
expect_message "Twofish: Input not valid" "decrypt of an empty pipe"
# (With these fixed keys the wrongly decrypted pad count is above 16.)
tf encrypt "${k[@]}" empty >sealed.ecb 2>/dev/null
cat sealed.ecb | TOO_WRONG=other-key tf decrypt --key-env TOO_WRONG >/dev/null 2>err.txt
RC=$?
expect_status 1 "decrypt of one block with a wrong key"
expect_message "key, IV or mode is wrong" "decrypt of one block with a wrong key"

# The IV file holds the IV's bytes.
printf '%b' "$(echo "$IV_HEX" | sed 's/../\\x&/g')" >iv.bin
run encrypt --mode cfb --iv-file iv.bin "${k[@]}" plain by-file
run encrypt --mode cfb --iv "$IV_HEX" "${k[@]}" plain by-hex
check "same_file by-file by-hex" "--iv-file and --iv of the same IV differ"

finish
