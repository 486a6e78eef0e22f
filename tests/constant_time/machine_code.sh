#!/usr/bin/env bash
# Fails when the machine code of a kernel that claims constant time could
# load from an address that depends on the key or the data. For the AVX-512
# kernels, which valgrind cannot run.
#   machine_code.sh OBJDUMP OBJECT...
#
# In these kernels the key and the data live in vector registers, so each
# function of an object is held to three rules:
#  - no gather or scatter (a vector of addresses made from the data);
#  - nothing moves from a vector or mask register to a general register, and
#    no instruction sets the flags from one (vptest, kortest, comis...);
#  - no memory operand has a base or index register that holds a value
#    loaded as a byte, word or doubleword (the key's words and bytes, the
#    data) or computed from one. Loads through a constant table's address
#    with a clean index, and 64-bit loads (the key view's pointers), give
#    clean values; so do constants, and stack slots that were stored from a
#    clean register. Registers are followed in address order, without the
#    flow of jumps, which catches a lookup within a loop body.
# Each finding names the function and the instruction.
set -euo pipefail
objdump_tool=$1
pattern=$2
shift 2

status=0
checked=0
for obj in "$@"; do
  [[ $obj =~ $pattern ]] || continue
  checked=$((checked + 1))
  rc=0
  found=$("$objdump_tool" -d --no-show-raw-insn -M att -C "$obj" | awk '
    function canon(r) {
      sub(/^%/, "", r)
      if (r ~ /^(x|y|z)mm[0-9]+$/) { sub(/^[xyz]mm/, "v", r); return r }
      if (r ~ /^k[0-7]$/) return r
      if (r ~ /^r[0-9]+[bwd]?$/) { sub(/[bwd]$/, "", r); return r }
      if (r ~ /^(rip)$/) return "rip"
      if (r ~ /^[re]?[abcd]x$/ || r ~ /^[abcd][lh]$/) { return "r" substr(r, length(r) == 3 ? 2 : 1, 1) "x" }
      if (r ~ /^[re]?(si|di|bp|sp)l?$/) { gsub(/^[re]|l$/, "", r); return "r" r }
      return ""
    }
    function narrow(r) { return r ~ /^%e/ || r ~ /^%r[0-9]+[dwb]$/ || r ~ /^%[abcd][lxh]$/ || r ~ /^%(si|di|bp)l?$/ }
    # Splits operands at the commas outside parentheses.
    function split_ops(s, ops,   n, depth, i, c, cur) {
      n = 0; depth = 0; cur = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "(") depth++
        if (c == ")") depth--
        if (c == "," && depth == 0) { ops[++n] = cur; cur = "" } else cur = cur c
      }
      if (cur != "") ops[++n] = cur
      return n
    }
    function report(why) { print "  " fn ": " why ": " line; bad = 1 }
    function isvec(r) { return r ~ /^(v[0-9]+|k[0-7])$/ }
    # Vector and mask registers hold data unless the last write put a clean
    # general register in them: a compiler short of registers parks
    # pointers there, those of constant tables among them.
    function vtaint(r) { return !(r in vclean) || !vclean[r] }
    /^[0-9a-f]+ <.*>:$/ { fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn); delete taint; delete table; delete vclean; delete vtable; delete sclean; delete stable; next }
    /^ +[0-9a-f]+:\t/ {
      seen++
      line = $0; sub(/^ +[0-9a-f]+:\t/, "", line)
      m = line; sub(/[ \t].*$/, "", m)
      if (m ~ /^(nop|data16|cs|endbr)/) next
      rest = line; sub(/^[^ \t]+[ \t]*/, "", rest); sub(/ *[#<].*$/, "", rest)
      n = split_ops(rest, ops)
      if (m ~ /(gather|scatter)/) report("gather or scatter")
      if (m ~ /^(v?u?comis|v?ptest$|kortest|ktest)/) report("flags from a vector register")
      dst = n > 0 ? ops[n] : ""
      dreg = (dst ~ /^%/) ? canon(dst) : ""
      srcvec = 0; vecdata = 0; srctaint = 0; load = 0; clean_load = 0; vsrc = ""; gsrc = ""; srctable = 0; loadtable = 0; leatable = 0
      for (i = 1; i <= n; i++) {
        o = ops[i]
        if (o ~ /\(/) {
          inner = o; sub(/^[^(]*\(/, "", inner); sub(/\).*$/, "", inner)
          k = split(inner, parts, ",")
          base = k >= 1 ? canon(parts[1]) : ""
          idx = k >= 2 ? canon(parts[2]) : ""
          if (m !~ /^lea/ && ((base != "" && taint[base]) || (idx != "" && taint[idx])))
            report("address from data")
          if (m ~ /^lea/) {
            srctaint = srctaint || taint[base] || taint[idx]
            leatable = base == "rip" || (table[base] && !taint[idx])
            continue
          }
          slot = (k == 1 && (base == "rsp" || base == "rbp")) ? o : ""
          if (i < n) {
            load = 1
            clean_load = (base == "rip" || (table[base] && !taint[idx]) || (idx != "" && table[idx] && !taint[base]))
            if (slot != "" && (slot in sclean)) { clean_load = sclean[slot]; loadtable = stable[slot] }
          } else if (m ~ /^(cmp|test|bt)/) {
          } else if (slot != "" && n == 2 && gsrc != "") {
            sclean[slot] = !taint[gsrc]; stable[slot] = table[gsrc]
          } else if (slot != "") {
            sclean[slot] = 0; stable[slot] = 0
          }
          continue
        }
        if (o ~ /^%/ && i < n) {
          r = canon(o)
          if (isvec(r)) { srcvec = 1; vecdata = vecdata || vtaint(r); vsrc = r }
          else if (r != "") { srctaint = srctaint || taint[r]; srctable = srctable || table[r]; gsrc = r }
        }
      }
      if (isvec(dreg) && m ~ /^v?mov/ && n == 2 && srcvec && !load) {
        vclean[dreg] = !vtaint(vsrc); vtable[dreg] = (vsrc in vtable) && vtable[vsrc]
        next
      }
      if (isvec(dreg)) {
        # Clean only when it comes whole from clean general registers.
        clean = !load && !srctaint && (m ~ /^(v?mov[dq]|kmov)/ || (m ~ /^v?pinsr/ && !vecdata))
        vclean[dreg] = clean && !(m ~ /^(v?mov[dq]|kmov)/ && srcvec)
        if (m ~ /^kmov/ && srcvec) vclean[dreg] = !vecdata
        vtable[dreg] = vclean[dreg] && m ~ /^v?movq/ && gsrc != "" && table[gsrc]
        next
      }
      if (dreg == "" || dreg == "rip") next
      if (srcvec) {
        if (vecdata) report("vector data to a general register")
        taint[dreg] = vecdata
        table[dreg] = !vecdata && (vsrc in vtable) && vtable[vsrc]
        next
      }
      if (m ~ /^lea/) { taint[dreg] = srctaint; table[dreg] = leatable && !srctaint; next }
      if (m ~ /^(pop|call)/) { taint[dreg] = 0; table[dreg] = 0; next }
      if (n == 2 && ops[1] == dst && m ~ /^(xor|sub)/) { taint[dreg] = 0; table[dreg] = 0; next }
      if (load) {
        taint[dreg] = !clean_load && (m ~ /^mov[sz]/ || narrow(dst))
        table[dreg] = clean_load && loadtable && m ~ /^mov$/
        next
      }
      if (m ~ /^mov/ && n == 2) {
        if (ops[1] ~ /^\$/) { taint[dreg] = 0; table[dreg] = 0 }
        else { r = canon(ops[1]); taint[dreg] = taint[r]; table[dreg] = table[r] }
        next
      }
      # Arithmetic: the destination is also a source. A clean offset added
      # to a table address leaves a table address.
      table[dreg] = (table[dreg] || (m ~ /^add/ && srctable)) && !srctaint && !taint[dreg]
      taint[dreg] = taint[dreg] || srctaint
    }
    END { if (!seen) exit 3; exit bad }
  ') || rc=$?
  if ((rc > 1)); then
    echo "$obj: no instructions read (GNU objdump is needed)" >&2
    exit 2
  fi
  if [[ -n $found ]]; then
    echo "$obj:"
    echo "$found"
    status=1
  fi
done
if ((checked == 0)); then
  echo "no object matches $pattern" >&2
  exit 2
fi
((status == 0)) && echo "checked $checked objects: no gathers, no data in an address"
exit $status
