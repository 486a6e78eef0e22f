# Secrets and files: core dumps off, a key from the environment blanked once
# read, new files no more open than the input, a replaced file keeping its
# own mode, an input that changes size refused, and a temporary name that
# fits beside any name that fits.
. "$(dirname "$0")/lib.sh"

make_data 5000 plain
k=(--key-file key.hex --key-hex)

# wait_for_temp FOLDER: until a run's temporary file appears there.
wait_for_temp() {
  for _ in $(seq 100); do ls -A "$1" | grep -q '^\.twofish-' && return 0; sleep 0.1; done
  return 1
}

# A run held at its input, a FIFO, after it has read the key from the
# environment: its core limit, whether other users' processes may inspect it,
# and what is left of the key in its environment.
mkfifo held.in
chmod 755 "$WORK"
chmod 666 held.in
KEY_VALUE='Zebra-Quartz-7741'
as_nobody=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # Only where that user can reach the built command (not under a private home).
  "${as_nobody[@]}" "$TWOFISH" --version >/dev/null 2>&1 || as_nobody=()
fi
HELD_KEY=$KEY_VALUE "${as_nobody[@]}" "$TWOFISH" encrypt --key-env HELD_KEY held.in - >/dev/null 2>err.txt &
pid=$!
exec 3>held.in
# Once the key is read the variable's value is blank; give it a few seconds.
for _ in $(seq 50); do grep -qz '^HELD_KEY=$' "/proc/$pid/environ" 2>/dev/null && break; sleep 0.1; done
check "grep -q '^Max core file size *0 *0 ' /proc/$pid/limits" "core dumps are not off: $(grep core /proc/$pid/limits)"
check "[ \$(stat -c %u /proc/$pid/environ) -eq 0 ] && [ \$(stat -c %u /proc/$pid) -ne 0 -o \${#as_nobody[@]} -eq 0 ]" \
  "the process is still dumpable: /proc/$pid/environ belongs to $(stat -c %u /proc/$pid/environ)"
if [ -r "/proc/$pid/environ" ]; then
  check "! grep -qa 'Zebra' /proc/$pid/environ" "the key is still in the process's environment"
  check "grep -qaz '^HELD_KEY=$' /proc/$pid/environ" "the key variable was not left in place, blank"
else
  echo "files.sh: /proc/$pid/environ is not readable here, the environment check is skipped"
fi
exec 3>&-
wait "$pid"
RC=$?
expect_status 0 "the held run"

# New files: the input's mode without execute, within the umask; from a pipe
# 0666 within the umask.
while IFS='|' read -r input_mode mask expected; do
  chmod "$input_mode" plain
  rm -f made
  (umask "$mask" && tf encrypt "${k[@]}" plain made 2>err.txt)
  check "[ \"\$(stat -c %a made)\" = $expected ]" \
    "input $input_mode, umask $mask: the new file is $(stat -c %a made 2>/dev/null), not $expected"
done <<'CASES'
600|022|600
640|022|640
644|077|600
755|022|644
4755|000|644
CASES
chmod 644 plain
rm -f made
(umask 027 && cat plain | tf encrypt "${k[@]}" - made 2>err.txt)
check "[ \"\$(stat -c %a made)\" = 640 ]" "from a pipe, umask 027: the new file is $(stat -c %a made), not 640"

# Replaced with --force: the file's own bits, without setuid, setgid, sticky.
while IFS='|' read -r before after; do
  echo old >replaced
  chmod "$before" replaced
  run encrypt --force "${k[@]}" plain replaced
  check "[ \"\$(stat -c %a replaced)\" = $after ]" "replaced a $before file: now $(stat -c %a replaced), not $after"
done <<'CASES'
600|600
604|604
750|750
6755|755
1777|777
CASES

# An input that grows after it was opened: exit 1 and nothing published. The
# run is held at its key, read from a FIFO, once the input is open.
mkfifo key.fifo
mkdir box
cp plain growing
"$TWOFISH" encrypt --quiet --key-file key.fifo growing box/sealed 2>err.txt </dev/null &
pid=$!
check "wait_for_temp box" "the held run never made its temporary file"
head -c 3000 /dev/urandom >>growing
printf 'key\n' >key.fifo
wait "$pid"
RC=$?
expect_status 1 "an input that grew during the run"
expect_message "changed size" "an input that grew during the run"
check "[ -z \"\$(ls -A box)\" ]" "an input that grew left files: $(ls -A box)"

# decrypt likewise, and the message names the change, not the bytes it put
# off the block grid or the pad it broke.
run encrypt "${k[@]}" plain sealed
for grow in 3000 4096; do
  cp sealed growing
  "$TWOFISH" decrypt --key-file key.fifo --key-hex growing box/opened 2>err.txt </dev/null &
  pid=$!
  check "wait_for_temp box" "the held decrypt never made its temporary file"
  head -c "$grow" /dev/urandom >>growing
  cat key.hex >key.fifo
  wait "$pid"
  RC=$?
  expect_status 1 "decrypt of an input that grew by $grow bytes"
  expect_message "changed size" "decrypt of an input that grew by $grow bytes"
  check "[ -z \"\$(ls -A box)\" ]" "a decrypt of an input that grew left files: $(ls -A box)"
done

# mac likewise: no MAC of a file that changed under it.
cp plain growing
"$TWOFISH" mac --key-file key.fifo --iv "$IV_HEX" growing >out.txt 2>err.txt </dev/null &
pid=$!
for _ in $(seq 100); do ls -l "/proc/$pid/fd" 2>/dev/null | grep -q growing && break; sleep 0.1; done
head -c 3000 /dev/urandom >>growing
printf 'key\n' >key.fifo
wait "$pid"
RC=$?
expect_status 1 "mac of an input that grew during the run"
check "[ ! -s out.txt ]" "mac of an input that grew printed a MAC"

# The longest name a folder takes works; the temporary name is always short.
long=$(head -c 255 /dev/zero | tr '\0' n)
run encrypt "${k[@]}" plain "box/$long"
expect_status 0 "an output name of 255 characters"
check "[ -s \"box/$long\" ] && [ \$(ls -A box | wc -l) -eq 1 ]" "an output name of 255 characters: $(ls -A box | wc -l) files"

finish
