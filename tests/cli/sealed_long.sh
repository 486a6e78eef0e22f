# Several gigabytes through seal and open in one pipe, in fixed memory: the
# chunk counter and the stream run far past anything 32 bits hold.
. "$(dirname "$0")/sealed_lib.sh"

run keygen key
BYTES=$(((5 << 30) + 12345))
# A sanitizer's shadow memory and quarantine are no part of the command:
# such builds set the limit to 0, none.
LIMIT_KIB=${SEAL_PEAK_LIMIT_KIB:-$((64 << 10))}

"$STREAM_TOOL" pattern $BYTES |
  "$STREAM_TOOL" peak $LIMIT_KIB "$TWOFISH" seal --key-file key 2>seal.err |
  "$STREAM_TOOL" peak $LIMIT_KIB "$TWOFISH" open --key-file key 2>open.err |
  "$STREAM_TOOL" check $BYTES 2>check.err
status=("${PIPESTATUS[@]}")
check "[ ${status[1]} -eq 0 ]" "seal of 5 GiB through a pipe: status ${status[1]} ($(cat seal.err))"
check "[ ${status[2]} -eq 0 ]" "open of 5 GiB through a pipe: status ${status[2]} ($(cat open.err))"
check "[ ${status[3]} -eq 0 ]" "5 GiB through seal and open did not come back ($(cat check.err))"
echo "$(cat seal.err) / $(cat open.err)"

finish
