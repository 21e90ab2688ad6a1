#!/usr/bin/env bash
# The .exe's resources as Explorer reads them: the icon group is the
# project's .ico, and the version resource names the product, its
# description, the version (in the strings and in the fixed numbers) and
# the copyright holder.
# Usage: windows_resources_test.sh path/to/veltranox.exe version path/to/veltranox.ico
set -u
exe=$1
version=$2
ico=$3
status=0
fail() { echo "FAIL: $*"; status=1; }
. "$(dirname "$0")/missing_tool.sh"
need_tools wrestool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

list=$(wrestool -l "$exe")
grep -q "type=group_icon" <<<"$list" || fail "no icon in $exe: $list"
grep -q "type=version" <<<"$list" || fail "no version resource in $exe: $list"

# wrestool rebuilds the .ico from the group and its images (padded with
# zeros at the end).
wrestool -x -t14 "$exe" >"$work/icon.ico"
cmp -s -n "$(stat -c %s "$ico")" "$work/icon.ico" "$ico" || fail "the .exe's icon is not $(basename "$ico")"

# The string table: each key in UTF-16, its value on the line after it.
wrestool -x --raw -t16 "$exe" >"$work/version.bin"
strings -el "$work/version.bin" >"$work/strings"
value() { awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }' "$work/strings"; }
want() {
  local got
  got=$(value "$1")
  [[ "$got" == $2 ]] || fail "$1 is '$got', want '$2'"
}
want ProductName Veltranox
want ProductVersion "$version"
want FileVersion "$version"
want FileDescription "Veltranox *"
want CompanyName "the Veltranox developers"
want LegalCopyright "Copyright (C) [0-9]* the Veltranox developers"
want OriginalFilename veltranox.exe

# VS_FIXEDFILEINFO after its signature FEEF04BD: the structure's version, then
# the file version as major<<16|minor, patch<<16|build (little-endian words).
hex=$(od -An -tx1 -v "$work/version.bin" | tr -d ' \n')
fixed=${hex#*bd04effe}
[ "$fixed" != "$hex" ] || fail "no fixed version information"
word() { echo $((16#${fixed:$1+2:2}${fixed:$1:2})); }
numbers="$(word 12).$(word 8).$(word 20)"
[ "$numbers" = "$version" ] || fail "the fixed file version is $numbers, want $version"
[ $status -eq 0 ] && echo "windows resources: icon and version $version in $(basename "$exe")"
exit $status
