# Shared by the command's test scripts: the programs under test, a scratch
# folder, and checks that count failures instead of stopping at the first.
set -u

TWOFISH=$1
REFERENCE=$2
PTY_DRIVER=$3
FAILURES=0
CHECKS=0

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

# The command without a controlling terminal, as in a script or cron job, so
# a missing key is an error rather than a prompt.
tf() { setsid -w "$TWOFISH" "$@"; }

# run ARGS...: runs the command with stdin from /dev/null unless redirected
# by the caller; sets RC and leaves stdout in out.txt, stderr in err.txt.
run() {
  tf "$@" >out.txt 2>err.txt </dev/null
  RC=$?
}

# run_in FILE ARGS...: as run, with stdin read from FILE.
run_in() {
  local input=$1
  shift
  tf "$@" >out.txt 2>err.txt <"$input"
  RC=$?
}

check() {
  CHECKS=$((CHECKS + 1))
  if ! eval "$1"; then
    echo "FAIL: $2" >&2
    FAILURES=$((FAILURES + 1))
  fi
}

# The exit status and the one-line message of the last run.
expect_status() {
  CHECKS=$((CHECKS + 1))
  if [ "$RC" -ne "$1" ]; then
    echo "FAIL: $2: exit status $RC, expected $1 ($(head -c 300 err.txt 2>/dev/null))" >&2
    FAILURES=$((FAILURES + 1))
  fi
}
expect_message() {
  check "[ \$(wc -l <err.txt) -eq 1 ] && grep -q -- \"^twofish: \" err.txt && grep -q -- \"$1\" err.txt" \
    "$2: message '$(head -c 300 err.txt)' is not one line 'twofish: ...$1...'"
}

same_file() { cmp -s "$1" "$2"; }

# hex FILE: the bytes as upper-case hex.
hex() { od -An -v -tx1 "$1" | tr -d ' \n' | tr 'a-f' 'A-F'; }

# make_data SIZE FILE: SIZE bytes that are not all alike.
make_data() { head -c "$1" /dev/urandom >"$2"; }

finish() {
  if [ "$FAILURES" -eq 0 ]; then
    echo "$(basename "$0"): all $CHECKS checks passed"
    exit 0
  fi
  echo "$(basename "$0"): $FAILURES of $CHECKS checks failed"
  exit 1
}

KEY_HEX=000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
IV_HEX=F0E1D2C3B4A5968778695A4B3C2D1E0F
# The same key as text: a key file holds it as hex, read with --key-hex.
printf '%s\n' "$KEY_HEX" >key.hex
