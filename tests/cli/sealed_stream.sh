# Sealed files in fixed memory: through pipes, whatever the number of
# threads, the command's peak resident memory with a key file stays within
# 64 MiB, and the stream comes back byte for byte.
. "$(dirname "$0")/sealed_lib.sh"

run keygen key
BYTES=$((384 << 20))
# A sanitizer's shadow memory and quarantine are no part of the command:
# such builds set the limit to 0, none.
LIMIT_KIB=${SEAL_PEAK_LIMIT_KIB:-$((64 << 10))}

for jobs in 1 15 1000; do
  "$STREAM_TOOL" pattern $BYTES |
    "$STREAM_TOOL" peak $LIMIT_KIB "$TWOFISH" seal --key-file key --jobs $jobs 2>seal.err |
    "$STREAM_TOOL" peak $LIMIT_KIB "$TWOFISH" open --key-file key --jobs $jobs 2>open.err |
    "$STREAM_TOOL" check $BYTES 2>check.err
  status=("${PIPESTATUS[@]}")
  check "[ ${status[1]} -eq 0 ]" "seal --jobs $jobs through a pipe: status ${status[1]} ($(cat seal.err))"
  check "[ ${status[2]} -eq 0 ]" "open --jobs $jobs through a pipe: status ${status[2]} ($(cat open.err))"
  check "[ ${status[3]} -eq 0 ]" "open --jobs $jobs through a pipe did not give the stream back ($(cat check.err))"
done

finish
