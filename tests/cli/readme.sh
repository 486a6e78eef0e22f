# The README's command-line examples, run as they stand: each line, with
# twofish the command under test and ssh a stand-in that runs its remote
# command here. A "# prints X" comment is checked against what the line printed.
. "$(dirname "$0")/lib.sh"
README=$4

awk '/^One example each/ { found = 1 } found && /^```$/ { n++; if (n == 2) exit; next } found && n == 1' "$README" >examples.sh
check "[ \$(wc -l <examples.sh) -ge 8 ]" "the README's examples were not found"

printf 'a key of thirty-two bytes, here!\n' >key.txt
printf 'a MAC key of its own, 32 bytes!!\n' >mac-key.txt
make_data 100000 report.pdf
mkdir docs && make_data 5000 docs/notes
export PEER_KEY='the shared key, of 32 bytes too!'
twofish() { tf "$@"; }
ssh() { shift; sh -c "$1"; }

while IFS= read -r line; do
  [ -n "$line" ] || continue
  eval "$line" >out.txt 2>err.txt </dev/null
  RC=$?
  expect_status 0 "README: $line"
  check "! grep -q warning err.txt" "README: $line warns: $(cat err.txt)"
  case $line in
    *"# prints "*)
      wanted=${line##*# prints }
      check "[ \"\$(cat out.txt)\" = '$wanted' ]" "README: $line printed '$(cat out.txt)'"
      ;;
  esac
  case $line in
    *"&& echo intact"*) check "[ \"\$(cat out.txt)\" = intact ]" "README: the MAC example is not intact" ;;
    *"|| echo"*) check "[ ! -s out.txt ]" "README: the right key was refused: $(cat out.txt)" ;;
  esac
done <examples.sh

check "same_file report.pdf report-copy.pdf" "README: the report did not come back"
check "[ -s report.iv ] && [ -s docs.tar.tf ]" "README: the IV or the backup was not written"

finish
