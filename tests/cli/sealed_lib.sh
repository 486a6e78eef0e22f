# Shared by the scripts over seal, open and keygen: lib.sh, the independent
# reader and writer of sealed files, the stream tool, and byte surgery on
# sealed files with dd alone.
. "$(dirname "$0")/lib.sh"

SEAL_REFERENCE=$4
STREAM_TOOL=$5

CHUNK=65536
SEALED_CHUNK=65552
KEY_HEADER=73
PASS_HEADER=90

# flip FILE OFFSET: the byte at OFFSET with its lowest bit changed.
flip() {
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
  printf "\\$(printf '%03o' $((byte ^ 1)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# put FILE OFFSET BYTES...: bytes given as \xHH escapes, written at OFFSET.
put() {
  local file=$1 at=$2
  shift 2
  printf "$*" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
}

# part FILE FROM COUNT: COUNT bytes of FILE from FROM (to the end when COUNT is empty).
part() {
  if [ -n "${3:-}" ]; then
    dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count="$3" status=none
  else
    dd if="$1" iflag=skip_bytes skip="$2" status=none
  fi
}

# sealed_size PLAIN_BYTES HEADER: the size of the sealed file.
sealed_size() {
  local chunks=$((($1 + CHUNK - 1) / CHUNK))
  [ "$chunks" -eq 0 ] && chunks=1
  echo $(($2 + $1 + 16 * chunks))
}
