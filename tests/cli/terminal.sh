# At a terminal: the key prompt (no echo, twice when encrypting), binary
# output refused on the terminal, and the progress line. Each run goes
# through a driver that gives the command a pseudo-terminal of its own.
. "$(dirname "$0")/lib.sh"

# on_tty [PROMPT ANSWER]... -- ARGS...: the command at a terminal; what it
# showed there lands in screen.txt.
on_tty() {
  local script=()
  while [ "$1" != -- ]; do script+=("$1"); shift; done
  shift
  "$PTY_DRIVER" "${script[@]}" -- "$TWOFISH" "$@" >screen.txt 2>driver.txt </dev/null
  RC=$?
}

make_data 1000 plain
TYPED='typed at the terminal'
typed_hex=$(printf '%s' "$TYPED" | od -An -v -tx1 | tr -d ' \n')
"$REFERENCE" file cbc 128 "$typed_hex" "$IV_HEX" plain expected
opts=(--mode cbc --iv "$IV_HEX")

on_tty "Key for 'plain' (1 to 156 bytes): " "$TYPED" "The same key again: " "$TYPED" -- encrypt "${opts[@]}" plain sealed
expect_status 0 "encrypt with the key typed twice ($(cat driver.txt))"
check "same_file sealed expected" "the typed key gives other ciphertext than EncryptFile"
check "! grep -q 'typed at' screen.txt" "the typed key was shown on the terminal"

on_tty "Key for 'sealed' (1 to 156 bytes): " "$TYPED" -- decrypt "${opts[@]}" sealed opened
expect_status 0 "decrypt with the key typed once ($(cat driver.txt))"
check "same_file opened plain" "decrypt with the typed key does not give the plaintext"
check "! grep -q 'again' screen.txt" "decrypt asked for the key twice"

on_tty "Key for 'plain'" "$TYPED" "The same key again: " "typed differently" -- encrypt "${opts[@]}" plain mismatch
expect_status 1 "encrypt with two different keys typed"
check "grep -q 'twofish: the two keys typed differ' screen.txt" "no message for keys that differ"
check "[ ! -e mismatch ]" "keys that differ left an output file"

# An empty key is refused at once, not asked for again; a hex key is asked
# for as digits.
on_tty "Key for 'plain'" "" -- encrypt "${opts[@]}" plain empty-key
expect_status 1 "encrypt with an empty key typed"
check "grep -q 'twofish: no key typed' screen.txt && ! grep -q 'again' screen.txt" "an empty key typed was not refused at once"
check "[ ! -e empty-key ]" "an empty key typed left an output file"
on_tty "Key for 'plain' (hexadecimal digits, 2 per byte): " "$typed_hex" "The same key again: " "$typed_hex" -- \
  encrypt --quiet --key-hex "${opts[@]}" plain sealed.hex
expect_status 0 "encrypt with a hex key typed ($(cat driver.txt))"
check "same_file sealed.hex expected" "the hex key typed gives other ciphertext than EncryptFile"

# The data from a pipe and the key from the terminal, as in "tar c . | twofish encrypt".
"$PTY_DRIVER" "Key for standard input (1 to 156 bytes): " "$TYPED" "The same key again: " "$TYPED" -- \
  sh -c 'cat plain | "$0" encrypt "$@" - piped' "$TWOFISH" "${opts[@]}" >screen.txt 2>driver.txt </dev/null
RC=$?
expect_status 0 "encrypt from a pipe with the key typed at the terminal ($(cat driver.txt))"
check "same_file piped expected" "the key typed while the data came from a pipe gives other ciphertext"

# Ciphertext is binary: not to the terminal, unless as text.
TTY_KEY=k on_tty -- encrypt --key-env TTY_KEY plain
expect_status 2 "binary ciphertext to a terminal"
check "grep -q 'terminal' screen.txt" "no message for binary output to a terminal"
TTY_KEY=k on_tty -- encrypt --text --key-env TTY_KEY plain
expect_status 0 "--text ciphertext to a terminal"
# Standard output by another name is checked as "-" is.
for name in /dev/stdout /proc/self/fd/1; do
  TTY_KEY=k on_tty -- encrypt --key-env TTY_KEY plain "$name"
  expect_status 2 "binary ciphertext to a terminal named $name"
  check "grep -q 'terminal' screen.txt" "no message for binary output to a terminal named $name"
done
check "[ -L /dev/stdout ]" "/dev/stdout is no longer a link"

# The progress line: on stderr at a terminal for a large input, with the
# final line at 100%; not for a small input, nor with --quiet.
head -c $((9 << 20)) /dev/zero >large
TTY_KEY=k on_tty -- encrypt --key-env TTY_KEY large large.sealed
expect_status 0 "encrypt of a large file at a terminal"
check "grep -q '100%.*MB/s' screen.txt" "no progress line for a large input"
TTY_KEY=k on_tty -- encrypt --quiet --force --key-env TTY_KEY large large.sealed
check "! grep -q 'MB/s' screen.txt" "a progress line despite --quiet"
TTY_KEY=k on_tty -- encrypt --key-env TTY_KEY plain small.sealed
check "! grep -q 'MB/s' screen.txt" "a progress line for a small input"

finish
