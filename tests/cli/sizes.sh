# Inputs whose size does not say what they hold are read to their end: a proc
# file that reports 0 bytes and a sysfs file that reports 4096 give, through
# encrypt and mac, the bytes their content gives from a pipe, and EncryptFile
# (the reference) agrees.
. "$(dirname "$0")/lib.sh"

keys=(--key-file key.hex --key-hex --iv "$IV_HEX")
k=(--mode cbc "${keys[@]}")

# stable_file SIZE NAME...: the first NAME that reports SIZE bytes, holds
# more than 4096 bytes (SIZE 0) or fewer than SIZE, and reads the same twice.
stable_file() {
  local size=$1 name
  shift
  for name in "$@"; do
    [ -f "$name" ] && [ -r "$name" ] && [ "$(stat -c %s "$name")" = "$size" ] || continue
    cat "$name" >first 2>/dev/null && cat "$name" >second 2>/dev/null || continue
    cmp -s first second || continue
    local held
    held=$(wc -c <first)
    if { [ "$size" = 0 ] && [ "$held" -gt 4096 ]; } || { [ "$size" != 0 ] && [ "$held" -lt "$size" ]; }; then
      echo "$name"
      return
    fi
  done
}

tried=0
for name in "$(stable_file 0 /proc/cpuinfo /proc/kallsyms /proc/self/mountinfo)" \
  "$(stable_file 4096 /sys/devices/system/cpu/possible /sys/devices/system/cpu/online)"; do
  [ -n "$name" ] || continue
  tried=$((tried + 1))
  cat "$name" >content
  tf encrypt "${k[@]}" - from-pipe <content 2>err.txt
  run encrypt "${k[@]}" "$name" from-name
  expect_status 0 "encrypt $name"
  check "[ -s from-pipe ] && same_file from-name from-pipe" \
    "encrypt $name: $(wc -c <from-name) bytes, from a pipe $(wc -c <from-pipe)"
  "$REFERENCE" file cbc 256 "$KEY_HEX" "$IV_HEX" "$name" by-reference
  check "same_file by-reference from-pipe" "EncryptFile of $name: $(wc -c <by-reference) bytes"
  piped=$(tf mac "${keys[@]}" - <content)
  run mac "${keys[@]}" "$name"
  expect_status 0 "mac $name"
  check "[ -n \"$piped\" ] && [ \"\$(cat out.txt)\" = \"$piped\" ]" "mac of $name is '$(cat out.txt)', from a pipe '$piped'"
  rm -f from-pipe from-name by-reference
done
[ "$tried" -gt 0 ] || echo "sizes.sh: no proc or sysfs file here holds still; nothing to try"

finish
