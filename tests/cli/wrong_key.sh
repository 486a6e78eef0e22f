# A wrong key refused at once: from a file in ECB, CBC or CFB the last block's
# pad is checked before the rest is read. Timed against a whole decryption
# of the same 1 GiB file in the same run (a comparison within one run, kept
# wide: the refusal must take under a twentieth of the whole).
. "$(dirname "$0")/lib.sh"

printf '%s\n' "${KEY_HEX:0:32}" >key.128
k=(--key-file key.128 --key-hex --quiet)
export WRONG=0F0E0D0C0B0A09080706050403020100

# Right keys still decrypt, wrong keys are refused with nothing written, for
# one block (whose chain is the IV), two, and many. The data is fixed, not
# random: a wrong key passes a pad check about once in 256, and with fixed
# bytes whether it does is settled once for every run.
fixed_data() { seq 1 100000 | head -c "$1" >"$2"; }
for mode in ecb cbc cfb ofb; do
  iv=()
  [ "$mode" = ecb ] || iv=(--iv "$IV_HEX")
  for size in 0 15 16 31 10000; do
    fixed_data "$size" "plain.$size"
    rm -f sealed
    run encrypt --mode "$mode" "${iv[@]}" "${k[@]}" "plain.$size" sealed
    rm -f opened
    run decrypt --mode "$mode" "${iv[@]}" "${k[@]}" sealed opened
    check "same_file opened plain.$size" "$mode, $size bytes: the right key does not decrypt"
    run decrypt --mode "$mode" "${iv[@]}" --key-env WRONG --key-hex --quiet sealed refused
    expect_status 1 "$mode, $size bytes, a wrong key"
    expect_message "key, IV or mode is wrong" "$mode, $size bytes, a wrong key"
    check "[ ! -e refused ]" "$mode, $size bytes: a wrong key left an output"
  done
done

# The early check needs the IV that the whole decryption needs: without one,
# the component's own message.
run decrypt --mode cbc "${k[@]}" sealed refused
expect_message "IV not set" "decrypt --mode cbc without an IV"

# 1 GiB of zero blocks, a file with holes, decrypts under any key to a last
# block whose pad is (for this key) not valid.
truncate -s 1G big.tf
ms() { echo $(( $(date +%s%N) / 1000000 )); }
start=$(ms)
run decrypt --no-pad-check --mode cbc --iv "$IV_HEX" "${k[@]}" big.tf /dev/null
whole=$(( $(ms) - start ))
expect_status 0 "the whole decryption of 1 GiB"
for mode in ecb cbc cfb; do
  iv=()
  [ "$mode" = ecb ] || iv=(--iv "$IV_HEX")
  best=
  for i in 1 2 3; do
    start=$(ms)
    run decrypt --mode "$mode" "${iv[@]}" "${k[@]}" big.tf /dev/null
    took=$(( $(ms) - start ))
    [ -z "$best" ] || [ "$took" -lt "$best" ] && best=$took
  done
  expect_status 1 "a wrong key on 1 GiB in $mode"
  expect_message "key, IV or mode is wrong" "a wrong key on 1 GiB in $mode"
  echo "$mode: refusal ${best} ms, whole decryption (cbc) ${whole} ms"
  check "[ $((best * 20)) -lt $whole ]" "$mode: the refusal took ${best} ms, not under a twentieth of the whole ${whole} ms"
done

finish
