#!/usr/bin/env bash
# The Windows program's command line under wine, as a shell script, Command
# Prompt and a pipe between two Windows programs use it: the answer and its
# CRLF line ends, CSV records that end in CRLF once, the exit statuses.
# Usage: cli_exe_test.sh path/to/veltranox.exe project-version
# (WINEPREFIX names the prefix to use)
set -u
exe=$1
version=$2
. "$(dirname "$0")/missing_tool.sh"
need_tools wine
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
# Runs wine with a deadline, no input, output to files; sets code.
run() {
  timeout 120 wine "$@" </dev/null >"$work/out" 2>"$work/err"
  code=$?
  [ $code -ne 124 ] || fail "wine $* did not end within 120 s"
}
bytes() { od -An -c "$1" | tr -s ' \n' ' '; }

run "$exe" --version
[ $code -eq 0 ] || fail "--version: status $code"
printf 'veltranox %s\r\n' "$version" | cmp -s - "$work/out" || fail "--version wrote: $(bytes "$work/out")"

run "$exe" --axle 3.23 --rpm 2500 --tire 29
[ $code -eq 0 ] || fail "a solve: status $code: $(cat "$work/err")"
printf '66.77631352724842\r\n' | cmp -s - "$work/out" || fail "a solve wrote: $(bytes "$work/out")"

run "$exe" --axle 3.73 --tire 28 --mph 30,40 --csv
printf 'axle,rpm,mph,tire,overdrive\r\n3.73,1343.3373804430994,30,28,1\r\n3.73,1791.1165072574659,40,28,1\r\n' |
  cmp -s - "$work/out" || fail "the CSV table: $(bytes "$work/out")"

run "$exe" --mph 6O
[ $code -eq 2 ] || fail "a bad number: status $code, want 2"
[ ! -s "$work/out" ] || fail "a bad number wrote to standard output: $(cat "$work/out")"
grep -q '^veltranox: --mph: not a number: "6O"' "$work/err" || fail "a bad number: $(cat "$work/err")"

# Command Prompt, with the answer piped to another Windows program (more).
win_exe=$(winepath -w "$exe" 2>/dev/null)
run cmd /c "$win_exe --version"
[ $code -eq 0 ] || fail "cmd /c --version: status $code"
grep -q "^veltranox $version" "$work/out" || fail "cmd /c --version wrote: $(bytes "$work/out")"
run cmd /c "$win_exe --axle 3.23 --rpm 2500 --tire 29 | more"
grep -q '^66.77631352724842' "$work/out" || fail "cmd, piped to more: $(bytes "$work/out")"
run cmd /c "$win_exe --axle 3.23 --rpm 2500"
[ $code -eq 2 ] || fail "cmd /c with two unknowns: status $code, want 2"

[ $status -eq 0 ] && echo "the Windows command line works under wine"
exit $status
