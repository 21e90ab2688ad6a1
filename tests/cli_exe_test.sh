#!/usr/bin/env bash
# The Windows program's command line under wine, as a shell script, Command
# Prompt and a pipe between two Windows programs use it: the answer and its
# CRLF line ends, CSV records that end in CRLF once (with --crlf too), each
# command, the exit statuses.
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

# Every line ends in CRLF on Windows, and --crlf does not double the CR.
for crlf in "" --crlf; do
  run "$exe" --axle 3.73 --tire 28 --mph 30:40:10 --csv $crlf
  printf 'axle,rpm,mph,tire,overdrive\r\n3.73,1343.3373804430994,30,28,1\r\n3.73,1791.1165072574659,40,28,1\r\n' |
    cmp -s - "$work/out" || fail "the CSV table ${crlf:-without --crlf}: $(bytes "$work/out")"
done

# The commands, each answer as on Linux with CRLF line ends.
run "$exe" gears --gears 3.97,2.34 --axle 3.73 --tire 28 --rpm 3000 --shift 6000 --csv
printf 'gear,rpm,mph\r\n1,3000,16.87589842950635\r\n2,3000,28.631331950914625\r\n\r\nfrom,to,mph,rpm_before,rpm_after,drop\r\n1,2,33.7517968590127,6000,3536.5239294710323,2463.4760705289677\r\n' |
  cmp -s - "$work/out" || fail "gears: $(bytes "$work/out")"
run "$exe" regear --axle 3.73 --tire 31 --new-tire 35 --csv
grep -q '^exact,4.211290322580645,35,65,' "$work/out" || fail "regear: $(bytes "$work/out")"
run "$exe" speedo --tire 30 --new-tire 33 --mph 65 --csv
grep -q '^65,71.5,' "$work/out" || fail "speedo: $(bytes "$work/out")"
run "$exe" crawl --gears 4.0 --tcase 2.72 --axle 4.10 --tire 35
grep -q '^crawl ratio 44.61:1' "$work/out" || fail "crawl: $(bytes "$work/out")"
run "$exe" --axle 3,73 --rpm 2000 --tire 28
[ $code -eq 2 ] || fail "a decimal comma: status $code, want 2"
grep -q 'could be 3.73 with a decimal comma' "$work/err" || fail "a decimal comma: $(cat "$work/err")"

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
run cmd /c "$win_exe gears --gears 3.97,2.34 --axle 3.73 --tire 28 --rpm 3000 | more"
grep -q '^3000  16.9  28.6' "$work/out" || fail "cmd, gears piped to more: $(bytes "$work/out")"
run cmd /c "$win_exe --axle 3.23 --rpm 2500"
[ $code -eq 2 ] || fail "cmd /c with two unknowns: status $code, want 2"

[ $status -eq 0 ] && echo "the Windows command line works under wine"
exit $status
