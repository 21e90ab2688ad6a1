#!/usr/bin/env bash
# The Windows program is linked for ASLR (dynamicbase, with its relocations
# kept, and 64-bit addresses: high-entropy-va) and for DEP (nxcompat), and
# carries no link time stamp (two builds give the same bytes), as its PE
# header says. A program linked without the three flags must show as
# lacking each, or the check says nothing.
# Usage: windows_security_test.sh veltranox.exe unflagged-fixture.exe
set -u
exe=$1
fixture=$2
reader=$(dirname "$0")/pe_header.sh
status=0
fail() { echo "FAIL: $*"; status=1; }

facts=$(bash "$reader" "$exe") || exit 1
echo "$(basename "$exe"): $facts"
for want in machine=x86-64 format=pe32+ timestamp=0 dynamicbase=yes high_entropy_va=yes nxcompat=yes \
  relocations=yes; do
  [[ " $facts " == *" $want "* ]] || fail "$(basename "$exe") lacks $want"
done

facts=$(bash "$reader" "$fixture") || exit 1
for lacking in dynamicbase=no high_entropy_va=no nxcompat=no; do
  [[ " $facts " == *" $lacking "* ]] || fail "the fixture linked without the flags shows $facts"
done
[ $status -eq 0 ] && echo "windows security flags: dynamicbase, high-entropy-va, nxcompat"
exit $status
