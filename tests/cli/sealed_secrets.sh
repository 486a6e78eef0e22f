# Where the secret of a sealed file comes from: keygen's files, passphrases
# from a file, a variable or the terminal, the Argon2id parameters in the
# header and the bounds open puts on them; and no key or passphrase is ever
# printed.
. "$(dirname "$0")/sealed_lib.sh"

# on_tty [PROMPT ANSWER]... -- ARGS...: the command at a terminal; what it
# showed there lands in screen.txt.
on_tty() {
  local script=()
  while [ "$1" != -- ]; do script+=("$1"); shift; done
  shift
  "$PTY_DRIVER" "${script[@]}" -- "$TWOFISH" "$@" >screen.txt 2>driver.txt </dev/null
  RC=$?
}

make_data 70000 plain

# --- keygen ----------------------------------------------------------------
umask 022
run keygen key
expect_status 0 "keygen"
check "[ ! -s out.txt ] && [ ! -s err.txt ]" "keygen printed something"
check "[ \$(stat -c %a key) = 600 ]" "a new key file is not mode 0600"
check "[ \$(stat -c %s key) -eq 65 ] && grep -Eqx '[0-9a-f]{64}' key" "a key file is not 64 lowercase hex digits and a line break"
run keygen key2
check "! same_file key key2" "two keys from keygen are the same"
run keygen key
expect_status 1 "keygen over an existing file"
expect_message "exists (use --force to replace it)" "keygen over an existing file"
cp key key.before && chmod 644 key2
run keygen --force key2
expect_status 0 "keygen --force"
check "[ \$(stat -c %a key2) = 600 ]" "a key file replaced with --force is not mode 0600"
run keygen -
expect_status 2 "keygen to -"
expect_message "never to standard output" "keygen to -"
run keygen
expect_status 2 "keygen without OUTPUT"
on_tty -- keygen /dev/stdout
expect_status 2 "keygen to the terminal by another name"
check "! grep -Eq '[0-9a-f]{64}' screen.txt" "keygen wrote a key to the terminal"

# Readers take either case and the first line only; anything else is no key.
tr 'a-f' 'A-F' <key >key.upper
{ tr -d '\n' <key; printf '\r\nsecond line\n'; } >key.crlf
run seal --key-file key plain sealed
for file in key.upper key.crlf; do
  rm -f opened && run open --key-file "$file" sealed opened
  check "same_file opened plain" "the key in $file does not open a file sealed with it"
done
head -c 63 key >key.short; echo >>key.short
{ head -c 63 key; printf 'g\n'; } >key.notdigit
printf 'not a key\n' >key.words
for file in key.short key.notdigit key.words; do
  run seal --key-file "$file" plain never
  expect_status 1 "a key file $file"
  expect_message "key file '$file' holds no key: its first line is not 64 hexadecimal digits" "a key file $file"
  check "! grep -q \"\$(head -c 20 $file)\" err.txt" "the message shows the key file's text"
done
run seal --key-file no-such-key plain never
expect_status 1 "a missing key file"
expect_message "cannot read key file 'no-such-key'" "a missing key file"

# --- passphrases -----------------------------------------------------------
PASS='correct horse battery staple'
printf '%s\n' "$PASS" >pass.lf
printf '%s\r\n' "$PASS" >pass.crlf
printf '%s' "$PASS" >pass.bare
printf '%s\nsecond line\n' "$PASS" >pass.twolines
printf 'wrong horse\n' >pass.wrong
# Cheap parameters from the independent writer keep the tests quick.
"$SEAL_REFERENCE" seal --passphrase "$PASS" plain cheap
for source in "--passphrase-file pass.lf" "--passphrase-file pass.crlf" "--passphrase-file pass.bare" \
  "--passphrase-file pass.twolines" "--passphrase-env PASS"; do
  rm -f opened && PASS=$PASS run open $source cheap opened
  expect_status 0 "open with $source"
  check "same_file opened plain" "open with $source does not give the plaintext"
done
rm -f never && run open --passphrase-file pass.wrong cheap never
expect_status 1 "a wrong passphrase"
expect_message "twofish: wrong passphrase, or the header is damaged$" "a wrong passphrase"
check "[ ! -e never ]" "a wrong passphrase left an output file"

# seal with the defaults: 3 passes, 256 MiB, one lane, in bytes 17 to 25.
PASS=$PASS run seal --passphrase-env PASS plain sealed.pass
expect_status 0 "seal with a passphrase"
check "[ \$(stat -c %s sealed.pass) -eq $(sealed_size 70000 $PASS_HEADER) ]" "a passphrase file is not the size the layout gives"
check "[ \"\$(part sealed.pass 16 10 | od -An -tx1 | tr -d ' \n')\" = 01000000030004000001 ]" \
  "the header does not hold kind 1, 3 passes, 262144 KiB and 1 lane"
check "\"$SEAL_REFERENCE\" open --passphrase \"$PASS\" sealed.pass ref && same_file ref plain" \
  "the independent reader does not open a passphrase file that seal wrote"
rm -f opened && run open --passphrase-file pass.crlf sealed.pass opened
check "same_file opened plain" "open does not open its own passphrase file"
# Raised, never lowered.
PASS=$PASS run seal --passphrase-env PASS --passes 4 --memory 300 plain sealed.more
expect_status 0 "seal --passes 4 --memory 300"
check "[ \"\$(part sealed.more 17 9 | od -An -tx1 | tr -d ' \n')\" = 000000040004b00001 ]" \
  "the header does not hold 4 passes and 307200 KiB"
for args in "--passes 2" "--memory 255" "--passes 65" "--memory 4097" "--key-file key --passes 4"; do
  PASS=$PASS run seal --passphrase-env PASS $args plain never
  expect_status 2 "seal $args"
done
PASS=$PASS run seal --key-file key --passphrase-env PASS plain never
expect_status 2 "a key file and a passphrase at once"
: >pass.empty
run seal --passphrase-file pass.empty plain never
expect_status 1 "an empty passphrase"
expect_message "empty passphrase file" "an empty passphrase"

# The other kind of secret than the file was sealed with.
run open --key-file key cheap never
expect_status 1 "a key file for a passphrase file"
expect_message "sealed with a passphrase, not a key file" "a key file for a passphrase file"
run open --passphrase-file pass.lf sealed never
expect_status 1 "a passphrase for a key-file file"
expect_message "sealed with a key file: give it with --key-file" "a passphrase for a key-file file"

# --- the bounds on Argon2id ------------------------------------------------
# Refused from the header alone, before any passphrase is asked for: these
# runs name no passphrase and have no terminal.
bound() {  # NAME OFFSET BYTES MESSAGE
  cp cheap bounded && put bounded "$2" "$3"
  run open bounded never
  expect_status 1 "$1"
  expect_message "$4" "$1"
}
bound "65 passes" 17 '\x00\x00\x00\x41' "the file asks for 65 Argon2id passes; open takes 1 to 64 (--max-work lifts the upper bound)"
bound "no passes" 17 '\x00\x00\x00\x00' "the file asks for 0 Argon2id passes; open takes 1 to 64$"
bound "4 GiB and 1 KiB" 21 '\x00\x40\x00\x01' \
  "the file asks for 4194305 KiB of Argon2id memory; open takes 8 KiB to 4 GiB (--max-work lifts the upper bound)"
bound "7 KiB" 21 '\x00\x00\x00\x07' "the file asks for 7 KiB of Argon2id memory; open takes 8 KiB to 4 GiB$"
bound "2 lanes" 25 '\x02' "the file asks for Argon2id with 2 lanes; open takes 1 lane only"
bound "no lanes" 25 '\x00' "the file asks for Argon2id with 0 lanes; open takes 1 lane only"
# The bounds themselves are taken, and --max-work lifts the upper ones only.
"$SEAL_REFERENCE" seal --passphrase "$PASS" --passes 64 plain at.bound
"$SEAL_REFERENCE" seal --passphrase "$PASS" --passes 65 plain past.bound
rm -f opened && run open --passphrase-file pass.lf at.bound opened
check "same_file opened plain" "64 passes are refused"
run open --passphrase-file pass.lf past.bound never
expect_status 1 "65 passes without --max-work"
rm -f opened && run open --max-work --passphrase-file pass.lf past.bound opened
expect_status 0 "65 passes with --max-work"
check "same_file opened plain" "--max-work does not open a file of 65 passes"
cp cheap bounded && put bounded 17 '\x00\x00\x00\x00'
run open --max-work --passphrase-file pass.lf bounded never
expect_message "open takes at least 1$" "--max-work and no passes"

# A changed header byte of a passphrase file: the MAC, the salt or the
# parameters no longer give the key the MAC was made with.
for at in 22 24 30 41 45 57 60 89; do
  cp cheap changed && flip changed "$at"
  run open --passphrase-file pass.lf changed never
  expect_status 1 "passphrase header byte $at changed"
  expect_message "twofish: wrong passphrase, or the header is damaged$" "passphrase header byte $at changed"
done

# --- at the terminal -------------------------------------------------------
TYPED='typed passphrase'
on_tty "Passphrase: " "$TYPED" "Passphrase again: " "$TYPED" -- seal plain typed.sealed
expect_status 0 "seal with the passphrase typed twice ($(cat driver.txt))"
check "! grep -q 'typed pass' screen.txt" "the typed passphrase was shown on the terminal"
on_tty "Passphrase: " "$TYPED" -- open typed.sealed typed.opened
expect_status 0 "open with the passphrase typed once ($(cat driver.txt))"
check "same_file typed.opened plain" "the typed passphrase does not open the file"
check "! grep -q 'again' screen.txt" "open asked for the passphrase twice"
on_tty "Passphrase: " "$TYPED" "Passphrase again: " "typed otherwise" -- seal plain mismatch
expect_status 1 "seal with two passphrases that differ"
check "grep -q 'twofish: the two passphrases typed differ' screen.txt" "no message for passphrases that differ"
check "[ ! -e mismatch ]" "passphrases that differ left an output file"
on_tty -- seal --key-file key plain
expect_status 2 "a sealed file to the terminal"
check "grep -q 'not written to a terminal' screen.txt" "no message for a sealed file to the terminal"
run seal plain never
expect_status 2 "no secret and no terminal"
expect_message "no passphrase given and no terminal to ask on: use --key-file, --passphrase-file or --passphrase-env" \
  "no secret and no terminal"

# The progress line of encrypt, at 100% at the end; not with --quiet.
head -c $((9 << 20)) /dev/zero >large
on_tty -- seal --key-file key large large.sealed
check "grep -q '100%.*MB/s' screen.txt" "seal: no progress line for a large input"
on_tty -- open --key-file key large.sealed large.opened
check "grep -q '100%.*MB/s' screen.txt" "open: no progress line for a large input"
on_tty -- open --quiet --force --key-file key large.sealed large.opened
check "! grep -q 'MB/s' screen.txt" "open: a progress line despite --quiet"

# --- never printed ---------------------------------------------------------
key_text=$(head -c 64 key)
for args in "seal --key-file key plain -" "open --key-file key sealed -" "seal --key-file key.words plain never" \
  "open --key-file key2 sealed never" "seal --passphrase-file pass.lf plain -" "open --passphrase-file pass.wrong cheap -"; do
  tf $args >printed.out 2>printed.err </dev/null
  check "! grep -aq -e '$key_text' -e '$(head -c 64 key2)' -e 'horse' printed.out printed.err" "'$args' printed a secret"
done

finish
