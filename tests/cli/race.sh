# --force against a name that is swapped for a link while the command runs
# (renameat2 RENAME_EXCHANGE in a loop): the command replaces the file it
# checked, or the file a link it checked names, each with its own mode, or it
# refuses; never another file. In a sticky folder that others may write to, a
# link is followed only when the caller or the folder's owner owns it.
. "$(dirname "$0")/lib.sh"

SWAPPER=$4
RUNS=300
k=(--mode ecb --key-file key.hex --key-hex)
make_data 3000 plain
"$REFERENCE" file ecb 256 "$KEY_HEX" - plain expected

# race A B ARGS...: the command with ARGS while A and B are exchanged; the
# swapper runs as $SWAP_AS when that is set. RC is the command's status; a
# swapper that cannot exchange names here gives RC 77.
race() {
  local a=$1 b=$2
  shift 2
  rm -f ready
  ${SWAP_AS:+"${SWAP_AS[@]}"} "$SWAPPER_COPY" "$a" "$b" >ready 2>/dev/null &
  local swapper=$!
  for _ in $(seq 500); do [ -s ready ] && break; kill -0 "$swapper" 2>/dev/null || break; sleep 0.01; done
  if [ ! -s ready ]; then
    wait "$swapper"
    RC=77
    return
  fi
  run "$@"
  kill "$swapper"
  wait "$swapper" 2>/dev/null
}

# The swapper where another user can run it.
chmod 755 "$WORK"
SWAPPER_COPY=$WORK/swapper
cp "$SWAPPER" "$SWAPPER_COPY"
chmod 755 "$SWAPPER_COPY"

# holds FILE WHAT MODE: FILE holds WHAT ("sealed" for the ciphertext) with MODE.
holds() {
  local want=$2
  [ "$2" = sealed ] && want=$(cat expected | od -An -v -tx1 | tr -d ' \n') || want=$(printf '%s' "$2" | od -An -v -tx1 | tr -d ' \n')
  [ -f "$1" ] && [ ! -L "$1" ] && [ "$(stat -c %a "$1")" = "$3" ] && [ "$(od -An -v -tx1 "$1" | tr -d ' \n')" = "$want" ]
}

# One user: box/out, a 640 file, and box/alt, a link to canary, a 604 file.
# Whatever the run saw, every regular file is left as it was or holds the
# ciphertext, with its own mode.
mkdir box
followed=0 replaced=0 refused=0
for _ in $(seq "$RUNS"); do
  rm -rf box/* box/.twofish-* canary
  printf original >box/out
  chmod 640 box/out
  printf canary >canary
  chmod 604 canary
  ln -s ../canary box/alt
  race box/out box/alt encrypt --force "${k[@]}" plain box/out
  [ "$RC" -eq 77 ] && break
  if holds canary sealed 604; then followed=$((followed + 1)); fi
  if holds box/out sealed 640 || holds box/alt sealed 640; then replaced=$((replaced + 1)); fi
  if [ "$RC" -eq 1 ]; then refused=$((refused + 1)); fi
  ok=1
  { holds canary canary 604 || holds canary sealed 604; } || ok=0
  for name in box/out box/alt; do
    [ -L "$name" ] || holds "$name" original 640 || holds "$name" sealed 640 || ok=0
  done
  [ "$RC" -eq 0 ] || [ "$RC" -eq 1 ] || ok=0
  # A refused run changes nothing.
  [ "$RC" -ne 1 ] || { ! holds canary sealed 604 && ! holds box/out sealed 640 && ! holds box/alt sealed 640; } || ok=0
  [ -z "$(ls -A box | grep '^\.twofish-')" ] || ok=0
  check "[ $ok -eq 1 ]" "run with status $RC left: $(ls -l box canary | tr '\n' ' ') $(head -c 200 err.txt)"
  [ "$ok" -eq 1 ] || break
done
if [ "$RC" -eq 77 ]; then
  echo "race.sh: names cannot be exchanged here; the one-user race is skipped"
else
  echo "race.sh: one user, $RUNS runs: $followed followed the link, $replaced replaced the file, $refused refused"
fi

# Another user owns box/out and a link to a file of ours in a sticky folder
# that anyone may write to: the link is never followed, swapped in or not.
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  echo "race.sh: not root (or no useradd, setpriv): the race against another user is skipped"
  finish
fi
other=tfrace$$
if ! useradd -M -N -s /usr/sbin/nologin "$other" 2>/dev/null; then
  echo "race.sh: useradd failed: the race against another user is skipped"
  finish
fi
trap 'userdel "$other" 2>/dev/null; rm -rf "$WORK"' EXIT
SWAP_AS=(setpriv --reuid="$(id -u "$other")" --regid="$(id -g "$other")" --clear-groups)
if ! "${SWAP_AS[@]}" test -x "$SWAPPER_COPY"; then
  echo "race.sh: $other cannot reach the scratch folder: the race against another user is skipped"
  finish
fi
mkdir shared secret
chmod 1777 shared
printf precious >secret/precious
chmod 600 secret/precious
chmod 755 secret
plant() {
  rm -rf shared/* shared/.twofish-*
  "${SWAP_AS[@]}" sh -c 'printf theirs >shared/out && ln -s ../secret/precious shared/link'
}

# Without a race: the other user's link is refused, naming the rule; our own
# is followed.
plant
run encrypt --force "${k[@]}" plain shared/link
expect_status 1 "a link of another user's in a sticky folder"
expect_message "protected_symlinks" "a link of another user's in a sticky folder"
check "holds secret/precious precious 600" "the file behind the other user's link changed"
ln -s ../secret/precious shared/ours
run encrypt --force "${k[@]}" plain shared/ours
expect_status 0 "our own link in a sticky folder"
check "holds secret/precious sealed 600" "our own link in a sticky folder was not followed"
printf precious >secret/precious

# A link the folder's owner made is followed for another caller too.
mkdir theirs
printf old >theirs/target
chown -R "$other" theirs
ln -s ../theirs/target shared/owners
if "${SWAP_AS[@]}" "$TWOFISH" --version >/dev/null 2>&1; then
  "${SWAP_AS[@]}" "$TWOFISH" encrypt --force "${k[@]}" plain shared/owners >out.txt 2>err.txt </dev/null
  RC=$?
  expect_status 0 "the folder owner's link, followed by another user"
  check "same_file theirs/target expected" "the folder owner's link was not followed"
else
  echo "race.sh: $other cannot run the built command from here: the folder owner's link is not tried"
fi

for _ in $(seq "$RUNS"); do
  plant
  race shared/out shared/link encrypt --force "${k[@]}" plain shared/out
  [ "$RC" -eq 77 ] && break
  check "holds secret/precious precious 600 && { [ $RC -eq 0 ] || [ $RC -eq 1 ]; }" \
    "a run with status $RC changed the file behind the other user's link: $(ls -l secret) $(head -c 200 err.txt)"
  holds secret/precious precious 600 || break
done
[ "$RC" -eq 77 ] && echo "race.sh: names cannot be exchanged here; the race against another user is skipped"

finish
