#!/usr/bin/env bash
# Reads a Windows program's PE header with od, no Windows tool: prints one
# line of name=value facts, for the tests to match:
#   machine=x86-64|i386|arm64|0x... format=pe32+|pe32 timestamp=N
#   dynamicbase=yes|no high_entropy_va=yes|no nxcompat=yes|no relocations=yes|no
# (relocations: the base relocation table is there, without which Windows
# cannot move the program whatever dynamicbase says). Fails on a file that
# is no PE program.
# Usage: pe_header.sh file.exe
set -u
file=$1
u16() { od -An -tu2 -j"$1" -N2 --endian=little "$file" | tr -d ' '; }
u32() { od -An -tu4 -j"$1" -N4 --endian=little "$file" | tr -d ' '; }
bad() { echo "pe_header: $file: $*" >&2; exit 1; }

[ "$(head -c 2 "$file" 2>/dev/null)" = MZ ] || bad "no MZ header"
pe=$(u32 60)
[ -n "$pe" ] && [ "$(od -An -tx1 -j"$pe" -N4 "$file" | tr -d ' ')" = 50450000 ] || bad "no PE signature"
coff=$((pe + 4))
opt=$((coff + 20))
case $(u16 $coff) in
  34404) machine=x86-64 ;;
  332) machine=i386 ;;
  43620) machine=arm64 ;;
  *) machine=$(printf '0x%x' "$(u16 $coff)") ;;
esac
case $(u16 $opt) in
  523) format=pe32+ dirs=$((opt + 112)) ;;
  267) format=pe32 dirs=$((opt + 96)) ;;
  *) bad "optional header of unknown kind $(u16 $opt)" ;;
esac
dll=$(u16 $((opt + 70)))
flag() { [ $((dll & $1)) -ne 0 ] && echo yes || echo no; }
relocations=no
# Base relocation directory (the sixth entry): its size, and relocations not
# stripped in the file header's characteristics.
if [ "$(u32 $((dirs + 5 * 8 + 4)))" -gt 0 ] && [ $(($(u16 $((coff + 18))) & 1)) -eq 0 ]; then
  relocations=yes
fi
echo "machine=$machine format=$format timestamp=$(u32 $((coff + 4)))" \
  "dynamicbase=$(flag 0x40) high_entropy_va=$(flag 0x20) nxcompat=$(flag 0x100) relocations=$relocations"
