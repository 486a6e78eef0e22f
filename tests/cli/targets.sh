# Outputs that are not regular files keep their type: standard output by any
# name, FIFOs and character devices written in place, links followed to the
# file they name; a dangling link is refused. Block devices and sockets are
# refused too (run_test.cpp, which can make a socket).
. "$(dirname "$0")/lib.sh"

make_data 5000 plain
k=(--key-file key.hex --key-hex)
"$REFERENCE" file ecb 256 "$KEY_HEX" - plain expected
mkdir box

# type PATH: what PATH is now, without following a link.
type_of() {
  if [ -L "$1" ]; then echo link; elif [ -p "$1" ]; then echo fifo; elif [ -c "$1" ]; then echo char
  elif [ -f "$1" ]; then echo file; elif [ -e "$1" ]; then echo other; else echo none; fi
}
no_leftovers() { ! ls -A "$@" | grep -q '^\.twofish-'; }

# A FIFO with a reader gets the bytes, with or without --force, and stays a FIFO.
mkfifo box/pipe
for flag in "" --force; do
  cat box/pipe >from-pipe &
  reader=$!
  run encrypt $flag "${k[@]}" plain box/pipe
  wait "$reader"
  expect_status 0 "FIFO output $flag"
  check "same_file from-pipe expected" "FIFO output $flag: the reader did not get the ciphertext"
  check "[ \$(type_of box/pipe) = fifo ]" "FIFO output $flag: box/pipe is now $(type_of box/pipe)"
done

# A character device of our own making, the twin of /dev/null (needs root).
if mknod box/null c 1 3 2>/dev/null; then
  for flag in "" --force; do
    run encrypt $flag "${k[@]}" plain box/null
    expect_status 0 "character device output $flag"
    check "[ \$(type_of box/null) = char ] && [ ! -s box/null ]" "character device $flag: box/null is now $(type_of box/null)"
  done
  rm box/null
else
  echo "targets.sh: not root, the character device made with mknod is skipped"
fi
run encrypt "${k[@]}" plain /dev/null
expect_status 0 "/dev/null as output"
check "[ \$(type_of /dev/null) = char ]" "/dev/null is no longer a character device"

# Standard output by another name: the bytes reach standard output, and the
# name stays what it was. Through a pipe, into a file, and behind a link.
ln -s /proc/self/fd/1 box/self-out
for name in /dev/stdout /proc/self/fd/1 box/self-out; do
  for flag in "" --force; do
    tf encrypt $flag "${k[@]}" plain "$name" 2>err.txt | cat >captured
    RC=${PIPESTATUS[0]}
    expect_status 0 "$name $flag through a pipe"
    check "same_file captured expected" "$name $flag: the ciphertext did not reach standard output"
    rm -f captured
    tf encrypt $flag "${k[@]}" plain "$name" >captured 2>err.txt
    RC=$?
    expect_status 0 "$name $flag into a file"
    check "same_file captured expected" "$name $flag: the ciphertext did not reach the redirected file"
  done
done
check "[ \$(type_of box/self-out) = link ] && [ \"\$(readlink box/self-out)\" = /proc/self/fd/1 ]" \
  "the link to /proc/self/fd/1 was replaced"
check "[ \$(type_of /dev/stdout) = link ]" "/dev/stdout is no longer a link"
# The checks of "-" apply: not the input file.
cp expected sealed
tf encrypt "${k[@]}" sealed box/self-out >>sealed 2>err.txt
RC=$?
expect_status 1 "standard output by a link, appending to the input"
expect_message "same file" "standard output by a link, appending to the input"

# A link to a regular file: without --force refused; with it, the file it
# names is replaced in its own folder and the link stays as it was.
mkdir far
echo old >far/target
chmod 640 far/target
ln -s ../far/target box/link
run encrypt "${k[@]}" plain box/link
expect_status 1 "a link to a file without --force"
expect_message "exists" "a link to a file without --force"
check "[ \"\$(cat far/target)\" = old ]" "a refused run changed the file the link names"
run encrypt --force "${k[@]}" plain box/link
expect_status 0 "a link to a file with --force"
check "same_file far/target expected" "--force did not replace the file the link names"
check "[ \$(type_of box/link) = link ] && [ \"\$(readlink box/link)\" = ../far/target ]" "the link was replaced: $(type_of box/link)"
check "[ \$(stat -c %a far/target) = 640 ]" "the replaced file's mode is $(stat -c %a far/target), not 640"
check "no_leftovers box far" "temporary files were left: $(ls -A box far)"

# A dangling link is refused, and nothing is made where it points.
ln -s nowhere box/dangling
for flag in "" --force; do
  run encrypt $flag "${k[@]}" plain box/dangling
  expect_status 1 "a dangling link $flag"
  expect_message "does not exist" "a dangling link $flag"
  check "[ \$(type_of box/dangling) = link ] && [ \$(type_of box/nowhere) = none ]" \
    "a dangling link $flag: the link is $(type_of box/dangling), its target $(type_of box/nowhere)"
done
check "no_leftovers box far" "temporary files were left: $(ls -A box far)"

# Decrypting in place from a pipe, whose pad shows only at its end: the
# pieces before the last are written at once, the last only once its pad has
# passed. 10000 bytes are two whole pieces and a last one of 1824 bytes; a
# wrong key writes just the two whole pieces.
head -c 10000 /dev/zero | tr '\0' 'p' >plain10k
run encrypt "${k[@]}" plain10k sealed10k
export WRONG=not-the-key
tf decrypt --key-env WRONG --no-pad-check sealed10k 2>/dev/null | head -c 8192 >wrong-pieces
for out in pipe fifo; do
  if [ $out = pipe ]; then
    cat sealed10k | tf decrypt --quiet --key-env WRONG - 2>err.txt | cat >got
    RC=${PIPESTATUS[1]}
  else
    cat box/pipe >got &
    reader=$!
    cat sealed10k | tf decrypt --quiet --key-env WRONG - box/pipe 2>err.txt
    RC=${PIPESTATUS[1]}
    wait "$reader"
  fi
  expect_status 1 "decrypt with a wrong key to a $out"
  expect_message "key, IV or mode is wrong" "decrypt with a wrong key to a $out"
  check "[ \$(wc -c <wrong-pieces) -eq 8192 ] && same_file got wrong-pieces" \
    "decrypt with a wrong key to a $out wrote $(wc -c <got) bytes, not the two whole pieces"
done
tf decrypt "${k[@]}" sealed10k box/pipe 2>err.txt &
cat box/pipe >got
wait $!
RC=$?
expect_status 0 "decrypt with the right key to a FIFO"
check "same_file got plain10k" "decrypt with the right key to a FIFO did not give the plaintext"
check "[ \$(type_of box/pipe) = fifo ]" "box/pipe is no longer a FIFO"

finish
