#!/usr/bin/env bash
# A dynamically linked program has the hardening of a Debian package, as
# Debian's hardening-check reads it from the file: position independent,
# stack protector, read-only relocations resolved at start. Two of its
# checks cannot pass on Debian 12 whatever the flags, and are made here
# another way:
# - fortified functions: hardening-check wants a __*_chk import, and the
#   program has none when the compiler proves each call safe. The probe,
#   an object compiled with the same flags (fortify_probe.cpp), must import
#   __read_chk: fortification is on.
# - control flow integrity: the IBT/SHSTK note needs every object linked
#   to carry it, and Debian 12's C library start files do not. On x86 the
#   program's own code must start its functions with ENDBR (main is one;
#   a stripped program names none, and its unstripped build is looked at).
# Usage: hardening_test.sh program fortify-probe.o
set -u
bin=$1
probe=$2
. "$(dirname "$0")/missing_tool.sh"
need_tools hardening-check readelf objdump
status=0
fail() { echo "FAIL: $*"; status=1; }
[ -f "$bin" ] || { echo "FAIL: no program $bin"; exit 1; }

# Disassembly of other CPUs is beyond this machine's objdump, which says so
# on stderr; hardening-check then counts stack clash protection unknown.
report=$(hardening-check --nofortify --nocfprotection "$bin" 2>/dev/null) ||
  fail "hardening-check finds the program lacking"
echo "$report"

fortify=$(sed -n 's/^ Fortify Source functions: //p' <<<"$report")
case "$fortify" in
  yes*) ;;
  "no, only unprotected functions found! (ignored)")
    readelf -sW "$probe" | grep -qE ' UND __read_chk$' ||
      fail "the probe compiled with the build's flags does not call __read_chk: no _FORTIFY_SOURCE"
    ;;
  *) fail "fortified functions: $fortify" ;;
esac

facts=$(bash "$(dirname "$0")/elf_facts.sh" "$bin") || fail "$(basename "$bin") is no ELF program"
cpu=$(sed -n 's/.*cpu=\([^ ]*\).*/\1/p' <<<"$facts")
case "$cpu" in
  x86_64 | i386)
    if [[ " $facts " == *" symbols=yes "* ]]; then
      first=$(objdump -d --no-show-raw-insn --disassemble=main "$bin" | sed -n '/<main>:/{n;p;q}')
      grep -qE 'endbr(64|32)' <<<"$first" || fail "main does not start with ENDBR (-fcf-protection): $first"
    else
      echo "(stripped: its ENDBR are looked for in the program it was stripped from)"
    fi
    ;;
esac
[ $status -eq 0 ] && echo "hardening: $(basename "$bin") ($cpu)"
exit $status
