# Every signal that ends the command by default and can be caught removes
# the temporary output file first, and the command still dies of it. A full
# file-size limit (SIGXFSZ) on a decrypt leaves no plaintext; a closed pipe on
# standard output (SIGPIPE) still ends the command without a word.
. "$(dirname "$0")/lib.sh"

k=(--mode ecb --key-file key.hex --key-hex)
mkdir box
no_leftovers() { [ -z "$(ls -A box)" ]; }

# A run reading a FIFO whose writer never ends, stopped by each signal once
# its temporary file exists. Job control on, so that a background run does
# not start with SIGINT and SIGQUIT ignored, as a script's jobs otherwise do.
set -m
mkfifo endless
for sig in INT QUIT HUP ALRM USR1 USR2 PIPE VTALRM PROF XCPU XFSZ ABRT TERM IO PWR SYS STKFLT RTMIN RTMIN+3 RTMAX; do
  "$TWOFISH" encrypt "${k[@]}" - box/out <endless 2>err.txt &
  pid=$!
  exec 3>endless
  printf 'some plaintext' >&3
  for _ in $(seq 200); do ls -A box | grep -q '^\.twofish-' && break; sleep 0.05; done
  check "ls -A box | grep -q '^\\.twofish-'" "SIG$sig: the temporary file never appeared"
  kill -s "$sig" "$pid"
  wait "$pid"
  RC=$?
  exec 3>&-
  expect_status $((128 + $(kill -l "$sig"))) "a run stopped by SIG$sig"
  check "no_leftovers" "a run stopped by SIG$sig left: $(ls -A box)"
done
set +m

# A decrypt that meets the file-size limit part way: nothing of the
# plaintext is left, neither under the temporary name nor the output's.
make_data 200000 plain
run encrypt "${k[@]}" plain sealed
(ulimit -f 64 && exec "$TWOFISH" decrypt "${k[@]}" sealed box/opened) 2>err.txt
RC=$?
expect_status $((128 + $(kill -l XFSZ))) "a decrypt past ulimit -f"
check "no_leftovers" "a decrypt past ulimit -f left: $(ls -A box)"

# Standard output closed early by its reader: the command dies of SIGPIPE
# and says nothing; the same with a file output is no concern of the pipe.
tf encrypt "${k[@]}" plain - 2>err.txt | head -c 10 >/dev/null
RC=${PIPESTATUS[0]}
expect_status $((128 + $(kill -l PIPE))) "a reader that stops early"
check "[ ! -s err.txt ]" "a reader that stops early: the command said '$(head -c 200 err.txt)'"

finish
