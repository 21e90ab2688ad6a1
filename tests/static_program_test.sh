#!/usr/bin/env bash
# A static build's program, and the stripped copy the release ships
# (veltranox-<version>-linux-<cpu>), are for the CPU they are named after and
# fully static: no PT_INTERP (no dynamic loader asked for), no shared library
# needed. The copy carries no symbols and runs (under the emulator, for
# another CPU) and knows its version.
# Usage: static_program_test.sh program release-copy cpu version [emulator]
set -u
program=$1
copy=$2
cpu=$3
version=$4
emulator=${5-}
facts=$(dirname "$0")/elf_facts.sh
status=0
fail() { echo "FAIL: $*"; status=1; }

for f in "$program" "$copy"; do
  got=$(bash "$facts" "$f") || { status=1; continue; }
  echo "$(basename "$f"): $got"
  for want in "cpu=$cpu" interp=no needed=0; do
    [[ " $got " == *" $want "* ]] || fail "$(basename "$f") is not $want"
  done
done
# $got: the facts of the copy, read last (empty if they could not be read).
[[ " $got " == *" symbols=no "* ]] || fail "$(basename "$copy") is not stripped"
out=$($emulator "$copy" --version </dev/null 2>&1)
[ "$out" = "veltranox $version" ] || fail "$(basename "$copy") --version says: $out"
[ $status -eq 0 ] && echo "static: $(basename "$copy")"
exit $status
