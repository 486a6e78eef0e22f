#!/usr/bin/env bash
# Fails when an object built with instruction-set flags defines a symbol that
# another object could bind to: anything global, weak or unique other than
# its entry points (strong functions of Twofish::Core::Kernels) and the
# compiler's own DW.ref.* entries. The linker keeps one copy of a weak or
# unique symbol; if that copy holds vector code, a CPU without the set dies
# in code that was meant to run anywhere. Undefined references are fine.
#   isa_symbols.sh NM SUFFIXES OBJECT...   (SUFFIXES: avx2|avx512|...)
set -euo pipefail
nm_tool=$1
suffixes=$2
shift 2
pattern="_(${suffixes})\.cpp\.o(bj)?$"

checked=0
status=0
for obj in "$@"; do
  [[ $obj =~ $pattern ]] || continue
  checked=$((checked + 1))
  bad=$("$nm_tool" -C --defined-only "$obj" | awk '
    {
      type = $2
      name = $0
      sub(/^[0-9a-fA-F]* *[A-Za-z] /, "", name)
      if (type ~ /^[a-z]$/ && type !~ /^[uvw]$/) next  # local
      if (name ~ /^DW\.ref\./) next
      if (type == "T" && name ~ /^Twofish::Core::Kernels::[A-Za-z0-9_]+\(/) next
      print "  " type " " name
    }')
  if [[ -n $bad ]]; then
    echo "$obj defines more than its entry points:"
    echo "$bad"
    status=1
  fi
done

if ((checked == 0)); then
  echo "no object with an instruction-set suffix among the $# given" >&2
  exit 1
fi
echo "$checked instruction-set objects checked"
exit $status
