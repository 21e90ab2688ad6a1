#!/usr/bin/env bash
# Every test of a build carries exactly one of the labels that `ctest -L`
# and `make check` select by (tests/CMakeLists.txt says what each means):
# a test with none would be left out of every labelled run, one with two
# would run in both. Asks CTest itself, so that the tests that GoogleTest
# programs report count too.
# Usage: labels_test.sh ctest build-dir label...
set -u
ctest=$1
build=$2
shift 2
labels=("$@")

# The names of the tests that `ctest -N` lists with the given options (and
# not the fixtures' tests that it would add to run them).
listed() {
  local out
  out=$("$ctest" --test-dir "$build" -N -FA '.*' "$@") || { echo "FAIL: ctest -N $* failed: $out"; exit 1; }
  sed -n 's/^ *Test *#[0-9]*: //p' <<<"$out"
}

status=0
any=$(IFS='|'; echo "${labels[*]}")
unlabelled=$(listed -LE "^($any)\$")
[ -z "$unlabelled" ] || { echo "FAIL: no label of ${labels[*]}:"$'\n'"$unlabelled"; status=1; }
# CTest takes the tests that match every -L given.
for a in "${labels[@]}"; do
  for b in "${labels[@]}"; do
    [[ $a < $b ]] || continue
    both=$(listed -L "^$a\$" -L "^$b\$")
    [ -z "$both" ] || { echo "FAIL: both $a and $b:"$'\n'"$both"; status=1; }
  done
done
[ $status -eq 0 ] && echo "each test has one label of ${labels[*]}"
exit $status
