#!/usr/bin/env bash
# The Windows package: the target zip builds
# veltranox-<version>-windows-x64.zip with the program, the README, the
# manual and the licence as text with Windows line ends, and the program
# needs no DLL but those every Windows has.
# Usage: windows_package_test.sh build-dir version objdump
set -u
build=$1
version=$2
objdump=$3
fail() { echo "FAIL: $*"; exit 1; }

exe=$build/veltranox.exe
# Only the system's own libraries: the C++ runtime, libgcc and winpthread
# are linked in.
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | user32.dll | msvcrt.dll) ;;
    *) fail "veltranox.exe needs $dll, which is not part of Windows" ;;
  esac
done

cmake --build "$build" --target zip >"$build/zip.log" 2>&1 || fail "the zip failed: $(cat "$build/zip.log")"
zip=$build/veltranox-$version-windows-x64.zip
[ -f "$zip" ] || fail "no $zip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
dir=$work/veltranox-$version-windows-x64
for f in veltranox.exe README.txt veltranox-manual.txt LICENSE.txt; do
  [ -s "$dir/$f" ] || fail "$f missing from the package"
done
[ "$(find "$work" -type f | wc -l)" -eq 4 ] || fail "unexpected files: $(cd "$work" && find . -type f)"
grep -q "^MIT License" "$dir/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
grep -q "^NAME" "$dir/veltranox-manual.txt" || fail "the manual has no NAME section"
if grep -q $'\x1b\|\x08' "$dir/veltranox-manual.txt"; then fail "the manual has escape or overstrike codes"; fi
grep -q "Windows" "$dir/README.txt" || fail "the README has no word on Windows"
# The user's README: plain text for Notepad, not the developers' Markdown.
if grep -qE '^#|^\|.*\||```' "$dir/README.txt"; then fail "README.txt is Markdown"; fi
grep -q "F10" "$dir/README.txt" || fail "README.txt does not give the keys"
# The program users get carries no debug information; it is kept apart.
if "$objdump" -h "$exe" | grep -q '\.debug'; then fail "veltranox.exe has debug sections"; fi
[ -s "$build/veltranox.debug" ] || fail "no veltranox.debug beside the program"
for f in README.txt veltranox-manual.txt LICENSE.txt; do
  lines=$(wc -l <"$dir/$f")
  crlf=$(grep -c $'\r$' "$dir/$f")
  [ "$lines" -eq "$crlf" ] || fail "$f: $crlf of $lines lines end in CR LF"
done
echo "windows package: $(basename "$zip") holds the program, the README and the manual"
