#!/usr/bin/env bash
# Reads a Linux program's ELF headers with readelf (which reads those of
# every CPU): prints one line of name=value facts, for the tests to match:
#   cpu=x86_64|aarch64|armhf|armel|i386|ppc64le|ppc64|s390x|riscv64|unknown
#   kind=pie|exec interp=yes|no needed=N symbols=yes|no
# (cpu in the names the release gives its static programs; interp: a
# PT_INTERP header, which asks for a dynamic loader; needed: the shared
# libraries named; symbols: a symbol table, gone once stripped). Fails on a
# file that is no ELF program.
# Usage: elf_facts.sh program
set -u
file=$1
header=$(readelf -h "$file" 2>/dev/null) || { echo "elf_facts: $file: no ELF file" >&2; exit 1; }
field() { sed -n "s/^ *$1: *//p" <<<"$header"; }
class=$(field Class)
endian=$(field Data)
machine=$(field Machine)
case "$class/$endian/$machine" in
  ELF64/*little*/*X86-64) cpu=x86_64 ;;
  ELF64/*little*/AArch64) cpu=aarch64 ;;
  ELF32/*little*/ARM) [[ "$(field Flags)" == *hard-float* ]] && cpu=armhf || cpu=armel ;;
  ELF32/*little*/"Intel 80386") cpu=i386 ;;
  ELF64/*little*/PowerPC64) cpu=ppc64le ;;
  ELF64/*big*/PowerPC64) cpu=ppc64 ;;
  ELF64/*big*/"IBM S/390") cpu=s390x ;;
  ELF64/*little*/RISC-V) cpu=riscv64 ;;
  *) cpu=unknown ;;
esac
case "$(field Type)" in
  DYN*) kind=pie ;;
  EXEC*) kind=exec ;;
  *) echo "elf_facts: $file: no program ($(field Type))" >&2; exit 1 ;;
esac
interp=no
readelf -lW "$file" | grep -q '^ *INTERP ' && interp=yes
needed=$(readelf -dW "$file" | grep -c '(NEEDED)')
symbols=no
readelf -SW "$file" | grep -q ' \.symtab ' && symbols=yes
echo "cpu=$cpu kind=$kind interp=$interp needed=$needed symbols=$symbols"
