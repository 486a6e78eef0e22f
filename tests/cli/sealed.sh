# Sealed files with a key file: round trips through files and pipes, the
# layout checked by an independent reader and writer (libgcrypt), every
# fault open must find with the message it must give, and what an output
# written in place receives before the fault.
. "$(dirname "$0")/sealed_lib.sh"

run keygen key
expect_status 0 "keygen"
run keygen other.key

# --- Round trips, both ways across the two implementations ---------------
for n in 0 1 65535 65536 65537 196608 327683; do
  make_data "$n" "plain.$n"
  rm -f "sealed.$n" "opened.$n"
  run seal --key-file key "plain.$n" "sealed.$n"
  expect_status 0 "seal $n bytes"
  check "[ \$(stat -c %s sealed.$n) -eq $(sealed_size "$n" $KEY_HEADER) ]" "sealed $n bytes: not the size the layout gives"
  check "[ \"\$(head -c 17 sealed.$n | od -An -tx1 | tr -d ' \n')\" = 54574f464953482d5345414c2d76310a02 ]" \
    "sealed $n bytes: the magic and key kind are not as laid down"
  run open --key-file key "sealed.$n" "opened.$n"
  expect_status 0 "open $n bytes"
  check "same_file opened.$n plain.$n" "open of $n bytes does not give the plaintext"
  check "\"$SEAL_REFERENCE\" open --key-file key sealed.$n ref.$n && same_file ref.$n plain.$n" \
    "the independent reader does not open what seal wrote for $n bytes"
  "$SEAL_REFERENCE" seal --key-file key "plain.$n" "refsealed.$n"
  rm -f "opened.$n"
  run open --key-file key "refsealed.$n" "opened.$n"
  expect_status 0 "open of $n bytes sealed by the independent writer"
  check "same_file opened.$n plain.$n" "open of the independent writer's $n bytes does not give the plaintext"
  # Standard input to standard output, as in a pipe.
  tf seal --key-file key <"plain.$n" 2>err.txt | tf open --key-file key >"piped.$n" 2>>err.txt
  check "same_file piped.$n plain.$n" "a pipe of $n bytes through seal and open does not come back ($(head -c 200 err.txt))"
done

# Every file gets its own nonce: the same plaintext twice gives other bytes.
run seal --key-file key plain.65537 again.65537
check "! same_file again.65537 sealed.65537" "two seals of the same plaintext gave the same bytes"

# Threads change nothing but the speed.
for jobs in 1 2 7 64 1000; do
  rm -f "jobs.$jobs" "jobs.$jobs.opened"
  run seal --key-file key --jobs "$jobs" plain.327683 "jobs.$jobs"
  expect_status 0 "seal --jobs $jobs"
  run open --key-file key --jobs "$jobs" sealed.327683 "jobs.$jobs.opened"
  check "same_file jobs.$jobs.opened plain.327683" "open --jobs $jobs does not give the plaintext"
  check "\"$SEAL_REFERENCE\" open --key-file key jobs.$jobs jobs.$jobs.ref && same_file jobs.$jobs.ref plain.327683" \
    "the independent reader does not open what seal --jobs $jobs wrote"
done

# --- Faults ---------------------------------------------------------------
# A plaintext of 4 full chunks and a short one: chunks 0 to 4.
make_data $((4 * CHUNK + 100)) plain
run seal --key-file key plain sealed
chunk() { echo $((KEY_HEADER + $1 * SEALED_CHUNK)); }
# And one of exactly 3 chunks, whose last chunk is full.
make_data $((3 * CHUNK)) plain.full
run seal --key-file key plain.full sealed.full

# expect_fault NAME FILE MESSAGE [KEY]: open refuses FILE with MESSAGE and
# publishes no file.
expect_fault() {
  rm -f never
  run open --key-file "${4:-key}" "$2" never
  expect_status 1 "$1"
  expect_message "$3" "$1"
  check "[ ! -e never ] && [ -z \"\$(ls -A | grep '^\\.twofish-')\" ]" "$1: an output file was left"
}

cp sealed damaged.2 && flip damaged.2 $(($(chunk 2) + 1000))
cp sealed tag.2 && flip tag.2 $(($(chunk 3) - 3))
cp sealed damaged.last && flip damaged.last $(($(chunk 4) + 10))
head -c "$(chunk 4)" sealed >no.last
head -c "$(chunk 2)" sealed >cut.boundary
head -c $(($(chunk 2) + 5)) sealed >cut.inside
head -c $(($(chunk 2) + 1000)) sealed >cut.inside.long
{ cat sealed.full; printf 'more'; } >appended.full
{ cat sealed; printf 'more'; } >appended.short
{ head -c "$(chunk 1)" sealed; part sealed "$(chunk 2)" $SEALED_CHUNK; part sealed "$(chunk 1)" $SEALED_CHUNK
  part sealed "$(chunk 3)"; } >swapped
{ head -c "$(chunk 1)" sealed; part sealed "$(chunk 2)"; } >dropped.1
head -c $KEY_HEADER sealed >header.only
head -c 40 sealed >header.cut
make_data 5000 random.bytes
printf 'TWOFISH-SEAL-v1 is how a sealed file starts\n' >text.file
: >empty.file
"$SEAL_REFERENCE" seal --key-file key --magic-version 2 plain later.2
"$SEAL_REFERENCE" seal --key-file key --magic-version 10 plain later.10
"$SEAL_REFERENCE" seal --key-file key --empty-last plain.full empty.last

expect_fault "a key file of another id" sealed "twofish: sealed with another key$" other.key
expect_fault "a changed byte in chunk 2" damaged.2 "chunk 2 is damaged: it does not match its tag"
expect_fault "a changed byte in chunk 2's tag" tag.2 "chunk 2 is damaged: it does not match its tag"
expect_fault "a changed byte in the last chunk" damaged.last "chunk 4, the last, is damaged"
expect_fault "a missing last chunk" no.last "the file is cut short: it ends after chunk 3, before its last chunk"
expect_fault "a file cut at a chunk boundary" cut.boundary "the file is cut short: it ends after chunk 1, before its last chunk"
expect_fault "a file cut 5 bytes into a chunk" cut.inside "the file is cut short inside chunk 2"
expect_fault "a file cut 1000 bytes into a chunk" cut.inside.long "chunk 2, the last, is damaged, cut short or added to"
expect_fault "bytes appended after a full last chunk" appended.full "bytes were appended: chunk 2 is the last chunk, yet more follows it"
expect_fault "bytes appended after a short last chunk" appended.short "chunk 4, the last, is damaged, cut short or added to"
expect_fault "two chunks swapped" swapped "chunk 1 is out of place: it is chunk 2 of the file"
expect_fault "a chunk dropped" dropped.1 "chunk 1 is out of place: it is chunk 2 of the file"
expect_fault "a header and no chunk" header.only "the file is cut short: no chunk follows the header"
expect_fault "a header cut short" header.cut "twofish: not a sealed file: its header is cut short"
expect_fault "random bytes" random.bytes "twofish: not a sealed file$"
expect_fault "a text file" text.file "twofish: not a sealed file$"
expect_fault "an empty file" empty.file "twofish: not a sealed file$"
expect_fault "a later version" later.2 "twofish: sealed by a later version (v2)$"
expect_fault "a much later version" later.10 "twofish: sealed by a later version (v10)$"
expect_fault "an empty last chunk after full ones" empty.last "chunk 3 is an empty last chunk, which only a file of no bytes has"

# The independent reader refuses it too.
check "! \"$SEAL_REFERENCE\" open --key-file key empty.last /dev/null 2>/dev/null" \
  "the independent reader takes an empty last chunk"

# Every byte of the header, changed: the message names what it broke.
for at in $(seq 0 $((KEY_HEADER - 1))); do
  cp sealed header.$at && flip header.$at "$at"
  if [ "$at" -lt 16 ]; then want="not a sealed file"
  elif [ "$at" -eq 16 ]; then want="not a sealed file: key kind 3 is neither 1 (passphrase) nor 2 (key file)"
  elif [ "$at" -lt 25 ]; then want="sealed with another key"
  else want="the header is damaged"
  fi
  expect_fault "header byte $at changed" header.$at "twofish: $want$"
  rm -f header.$at
done

# --- In place: what went out before the fault ------------------------------
# expect_prefix NAME FILE CHUNKS MESSAGE: open to a pipe writes exactly the
# first CHUNKS chunks, exits 1, and says how many bytes are good.
expect_prefix() {
  local bytes=$(($3 * CHUNK))
  tf open --key-file key "$2" 2>err.txt | cat >got
  RC=${PIPESTATUS[0]}
  expect_status 1 "$1, to a pipe"
  expect_message "$4; the $bytes bytes written to standard output before it are good" "$1, to a pipe"
  check "[ \$(stat -c %s got) -eq $bytes ] && cmp -s got <(head -c $bytes plain)" \
    "$1, to a pipe: not exactly the $3 good chunks"
}
expect_prefix "a changed byte in chunk 2" damaged.2 2 "chunk 2 is damaged: it does not match its tag"
expect_prefix "a changed byte in the last chunk" damaged.last 4 "chunk 4, the last, is damaged, cut short or added to: it does not match its tag"
expect_prefix "two chunks swapped" swapped 1 "chunk 1 is out of place: it is chunk 2 of the file"
expect_prefix "a missing last chunk" no.last 3 "the file is cut short: it ends after chunk 3, before its last chunk"
cp sealed damaged.0 && flip damaged.0 $((KEY_HEADER + 7))
expect_prefix "a changed byte in chunk 0" damaged.0 0 \
  "chunk 0 is damaged: it does not match its tag"
for jobs in 1 3 64; do
  tf open --key-file key --jobs "$jobs" damaged.2 2>err.txt | cat >got
  check "[ \$(stat -c %s got) -eq $((2 * CHUNK)) ] && cmp -s got <(head -c $((2 * CHUNK)) plain)" \
    "--jobs $jobs: not exactly the chunks before the damaged one"
done

# A FIFO named as OUTPUT is written in place, and named in the message.
mkfifo fifo
cat fifo >got &
reader=$!
run open --key-file key damaged.2 fifo
wait $reader
expect_status 1 "a damaged chunk, to a FIFO"
expect_message "chunk 2 is damaged: it does not match its tag; the $((2 * CHUNK)) bytes written to 'fifo' before it are good" \
  "a damaged chunk, to a FIFO"
check "cmp -s got <(head -c $((2 * CHUNK)) plain)" "a damaged chunk, to a FIFO: not the chunks before it"

# A fault in the header writes nothing, in place or not.
cp sealed header.bad && flip header.bad 50
tf open --key-file key header.bad 2>err.txt | cat >got
check "[ ! -s got ]" "a damaged header still wrote bytes to the pipe"

# --- Outputs ---------------------------------------------------------------
# The outputs of encrypt: refused when present, replaced with --force.
run seal --key-file key plain.1 sealed.1
expect_status 1 "seal to an existing file"
expect_message "exists (use --force to replace it)" "seal to an existing file"
run seal --force --key-file key plain.1 sealed.1
expect_status 0 "seal --force over an existing file"
tf seal --key-file key plain.1 >/dev/null 2>err.txt
expect_status 0 "seal to /dev/null"
run open --key-file key sealed.1 plain.1
expect_status 1 "open over the plaintext without --force"
run open --key-file key sealed.1 sealed.1
expect_status 1 "open into its own input"
expect_message "input and output are the same file" "open into its own input"

finish
