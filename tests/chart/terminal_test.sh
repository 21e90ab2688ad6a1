#!/usr/bin/env bash
# `veltranox chart` as main.cpp sets it going: in colour on a terminal (a
# pseudo-terminal from script(1)), not with NO_COLOR set to anything but
# nothing, and never into a pipe, where it is the same text without the
# colour codes.
# Usage: terminal_test.sh VELTRANOX [EMULATOR...]
set -uo pipefail
program=("${@:2}" "$1")
. "$(dirname "$0")/../missing_tool.sh"
need_tools script

args="chart --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --shift 6000"
# What the program writes on a terminal, with the terminal's CRs taken out.
on_terminal() {
  env "$@" script -qec "${program[*]} $args" /dev/null </dev/null | tr -d '\r'
}
esc=$'\e['
status=0
# shellcheck disable=SC2086  # the arguments are words
piped=$("${program[@]}" $args)
[[ $piped != *"$esc"* ]] || { echo "FAIL: colour codes into a pipe"; status=1; }
colored=$(on_terminal -u NO_COLOR)
[[ $colored == *"${esc}91m"* ]] || { echo "FAIL: no colour on a terminal"; status=1; }
[ "$(sed 's/\x1b\[[0-9]*m//g' <<<"$colored")" = "$piped" ] ||
  { echo "FAIL: on a terminal the chart is not the piped one in colour"; status=1; }
[[ $(on_terminal NO_COLOR=1) != *"$esc"* ]] || { echo "FAIL: colour with NO_COLOR=1"; status=1; }
[[ $(on_terminal NO_COLOR=) == *"${esc}91m"* ]] ||
  { echo "FAIL: no colour with NO_COLOR set to nothing"; status=1; }
[ $status -eq 0 ] && echo "colour on a terminal only, and not with NO_COLOR"
exit $status
