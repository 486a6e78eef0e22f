# Output files appear only when a run succeeds: an existing file is replaced
# only with --force, never by a failed or interrupted run, and never when it
# is the input itself.
. "$(dirname "$0")/lib.sh"

make_data 5000 plain
k=(--key-file key.hex --key-hex)
mkdir box
run encrypt "${k[@]}" plain box/sealed
cp box/sealed sealed.copy
echo 'precious' >box/keep
cp box/keep keep.copy

# No temporary file is ever left behind in the output's folder.
only_expected() { [ "$(ls -A box | tr '\n' ' ')" = "$1" ]; }

run encrypt "${k[@]}" plain box/keep
expect_status 1 "existing output without --force"
expect_message "exists" "existing output without --force"
check "same_file box/keep keep.copy" "existing output changed without --force"

run decrypt --force "${k[@]}" plain box/keep
expect_status 1 "decrypt of a non-ciphertext with --force"
check "same_file box/keep keep.copy" "a failing decrypt changed the existing output"
run decrypt --force --mode cbc "${k[@]}" box/sealed box/keep
expect_status 2 "decrypt without the IV with --force"
check "same_file box/keep keep.copy" "a decrypt refused for its IV changed the existing output"
# (Fixed bytes, so that the wrong key fails the pad check every time.)
head -c 3000 /dev/zero | tr '\0' 'f' >fixed
run encrypt "${k[@]}" fixed fixed.sealed
WRONG=not-the-key run decrypt --force --key-env WRONG fixed.sealed box/keep
expect_status 1 "decrypt with a wrong key with --force"
check "same_file box/keep keep.copy" "a decrypt refused for its pad changed the existing output"
run decrypt --text --force "${k[@]}" plain box/keep
expect_status 1 "decrypt --text of a non-text with --force"
check "same_file box/keep keep.copy" "a failing decrypt --text changed the existing output"
check "only_expected 'keep sealed '" "failed runs left files: $(ls -A box)"

for flag in "" --force; do
  run encrypt $flag "${k[@]}" box/sealed box/sealed
  expect_status 1 "input and output the same file $flag"
  expect_message "same file" "input and output the same file $flag"
  run_in box/sealed encrypt $flag "${k[@]}" - box/sealed
  expect_status 1 "stdin redirected from the output file $flag"
done
tf encrypt "${k[@]}" box/sealed >>box/sealed 2>err.txt
RC=$?
expect_status 1 "standard output appending to the input"
expect_message "same file" "standard output appending to the input"
ln -s sealed box/link
run encrypt --force "${k[@]}" box/sealed box/link
expect_status 1 "output a link to the input"
rm box/link
check "same_file box/sealed sealed.copy" "refused runs changed the input"

run decrypt --force "${k[@]}" box/sealed box/keep
expect_status 0 "decrypt with --force over an existing file"
check "same_file box/keep plain" "--force did not replace the file with the plaintext"
check "only_expected 'keep sealed '" "a good run left files: $(ls -A box)"

# Stopped by a signal while reading a pipe that does not end: no output and
# no leftovers.
mkfifo endless
"$TWOFISH" encrypt "${k[@]}" - box/interrupted <endless 2>/dev/null &
pid=$!
exec 3>endless
for _ in $(seq 100); do ls -A box | grep -q '^\.twofish-' && break; sleep 0.1; done
check "ls -A box | grep -q '^\\.twofish-'" "the temporary file never appeared"
kill -TERM "$pid"
wait "$pid"
RC=$?
exec 3>&-
expect_status $((128 + 15)) "a run stopped by SIGTERM"
check "only_expected 'keep sealed '" "an interrupted run left files: $(ls -A box)"

finish
