# The manual page says what --help says: the top-level help and each
# subcommand's, word for word, and a section for every subcommand the help
# lists; a subcommand's help goes without the top-level footer.
. "$(dirname "$0")/lib.sh"
PAGE=$4

# The block after the heading line $1 (".SH DESCRIPTION", ".SS twofish encrypt"),
# as the reader sees it.
block_of() {
  awk -v head="$1" '$0 == head { on = 1; next } on && $0 == ".nf" { inside = 1; next }
    inside && $0 == ".fi" { exit } inside { print }' "$PAGE" |
    sed -e 's/^\\&//' -e 's/\\-/-/g' -e 's/\\e/\\/g'
}

check "[ -s '$PAGE' ] && head -1 '$PAGE' | grep -q '^\.TH TWOFISH 1 '" "no manual page at $PAGE"
"$TWOFISH" --help >help.txt
block_of ".SH DESCRIPTION" >page.txt
check "[ -s help.txt ] && same_file help.txt page.txt" "the page's description is not 'twofish --help'"

subs=$(sed -n '/^Subcommands:$/,/^$/p' help.txt | awk 'NF > 1 { print $1 }')
check "[ -n \"$subs\" ]" "the top-level help lists no subcommands"
footer=$(tail -2 help.txt | head -1)
for sub in $subs; do
  "$TWOFISH" "$sub" --help >help.txt
  block_of ".SS twofish $sub" >page.txt
  check "[ -s help.txt ] && same_file help.txt page.txt" "the page's section on $sub is not 'twofish $sub --help'"
  check "! grep -qF \"$footer\" help.txt" "'twofish $sub --help' ends in the top-level footer"
done

finish
