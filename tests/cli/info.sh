# --help, --version and selftest.
. "$(dirname "$0")/lib.sh"

run --version
expect_status 0 "--version"
check "grep -q '1\\.00' out.txt && grep -q '1\\.0\\.0' out.txt" "--version lacks the component's or the library's version"
check "grep -q '^kernel policy: default$' out.txt && grep -q '^  chained .*: tables, not constant time$' out.txt" \
  "--version does not name the default policy and its chained kernel"
check "grep -q '^  independent .*: ' out.txt && grep -q '^  key setup: ' out.txt" "--version does not name every kind of kernel"
check "grep -q '^modes:$' out.txt && grep -q '^  CTR: .* (independent), ' out.txt &&
  grep -q '^  GCM: .* (independent), .* (counter), .* (GHASH), ' out.txt && grep -q '^  CMAC: tables (chained), not constant time$' out.txt" \
  "--version does not name the kernels of each mode"
check "grep -q '^  OCB: .* (independent), tables (chained), .* (whitening), not constant time$' out.txt &&
  grep -q '^  XTS: .* (independent), tables (chained), .* (whitening), not constant time$' out.txt" \
  "--version does not name OCB's and XTS's kernels, the single blocks on the tables"
run --kernels constant-time --version
check "grep -q '^kernel policy: constant-time$' out.txt && grep -q '^  chained .*, constant time$' out.txt" \
  "--kernels constant-time does not put a constant-time chained kernel in force"
check "grep -q '^  CMAC: .* (chained), constant time$' out.txt && grep -q '^  GCM: .*, constant time$' out.txt" \
  "--kernels constant-time does not put constant-time kernels under the modes"
check "grep -q '^  OCB: .*, constant time$' out.txt && grep -q '^  XTS: .*, constant time$' out.txt" \
  "--kernels constant-time leaves OCB or XTS on a kernel that is not constant time"
run --kernels none selftest
expect_status 2 "an unknown kernel policy"

run encrypt --help
expect_status 0 "encrypt --help"
check "grep -qi 'ecb' out.txt && grep -q '128' out.txt" "encrypt --help does not name the defaults"
check "grep -q 'IV' out.txt && grep -q 'twofish mac' out.txt" "encrypt --help says nothing of the IV or of mac"
run decrypt --help
check "grep -q -- '--no-pad-check' out.txt && grep -q 'pad' out.txt" "decrypt --help does not tell of the pad check and its option"
check "grep -q -- '--iv-any-length' out.txt" "decrypt --help does not name the option for IVs of other lengths"
run encrypt --help
check "! grep -q -- '--no-pad-check' out.txt" "encrypt --help offers a pad check option"
run mac --help
check "grep -qi 'key of its own\|used for nothing else' out.txt && grep -qi 'forged' out.txt" \
  "mac --help does not say when CBC-MAC protects and when not"
for sub in decrypt mac encode decode selftest; do
  run "$sub" --help
  expect_status 0 "$sub --help"
done

run selftest
expect_status 0 "selftest"
check "[ \$(grep -c '^ok  *known answer\|^ok  *round trip' out.txt) -eq 10 ] && ! grep -q FAIL out.txt" \
  "selftest does not report ten passed checks of the cipher"
check "grep -q '^ok  *kernel, independent portable_ct$' out.txt && grep -q '^ok  *kernel, chained portable_ct$' out.txt &&
  grep -q '^ok  *kernel, key setup keys_tables$' out.txt" "selftest does not check every kind of kernel"
check "grep -q '^ok  *mode kernel, CTR independent reference$' out.txt && grep -q '^ok  *mode kernel, GCM GHASH ghash$' out.txt &&
  grep -q '^ok  *mode kernel, CMAC chained tables$' out.txt" "selftest does not check the kernels of each mode"
check "grep -q '^ok  *mode kernel, OCB independent reference$' out.txt && grep -q '^ok  *mode kernel, OCB chained tables$' out.txt &&
  grep -q '^ok  *mode kernel, XTS independent portable_ct$' out.txt && grep -q '^ok  *mode kernel, XTS chained portable_ct$' out.txt &&
  grep -q '^ok  *mode kernel, XTS whitening whitening$' out.txt" \
  "selftest does not check OCB's and XTS's kernels"
run --kernels constant-time selftest
expect_status 0 "selftest under the constant-time policy"

finish
