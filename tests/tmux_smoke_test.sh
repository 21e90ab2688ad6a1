#!/usr/bin/env bash
# Smoke test in a second real terminal: the calculator in tmux, driven with
# send-keys (F1, F5 and F10 as tmux sends them) and read back with capture-pane.
# Usage: tmux_smoke_test.sh path/to/veltranox [emulator]
# (the emulator, such as qemu-aarch64, runs a program built for another CPU)
set -u
bin=$1
run="'$bin'"
[ $# -ge 2 ] && run="'$2' $run"
. "$(dirname "$0")/missing_tool.sh"
need_tools tmux
work=$(mktemp -d)
sock="vx-smoke-$$"
# Every tmux command has a deadline of its own, so that a server that does
# not answer fails the test rather than hanging it.
t() { timeout 10 tmux -L "$sock" "$@"; }
cleanup() { t kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pane ---"
  t capture-pane -p 2>/dev/null
  exit 1
}
# Waits until the pane shows the text (a fixed string), up to 10 s.
wait_for() {
  for _ in $(seq 200); do
    t capture-pane -p 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never showed: $1"
}
# Waits until the pane no longer shows the text, up to 10 s: what proves that
# a key was read when the text it leads to may be on the screen already.
wait_gone() {
  local pane
  for _ in $(seq 200); do
    pane=$(t capture-pane -p 2>/dev/null) && ! grep -qF -- "$1" <<<"$pane" && return 0
    sleep 0.05
  done
  fail "still showed: $1"
}

export LANG=C.UTF-8
t -f /dev/null new-session -d -x 80 -y 25 \
  "stty -g > '$work/before'; $run; echo \$? > '$work/status'; stty -g > '$work/after'; sleep 60" ||
  fail "tmux did not start"

wait_for "VELTRANOX"
wait_for "AXLE RATIO :"
t send-keys 3.23 Enter 2500 Enter 0 Enter 29 Enter Enter
wait_for "66.8 M.P.H."
wait_for "HIT ANY KEY TO CONTINUE"
t send-keys x
# The fields with their values are on the result screen too: only the
# result's going shows that the key was read.
wait_gone "HIT ANY KEY TO CONTINUE"
wait_for "AXLE RATIO :  3.23"
t send-keys F1
wait_for "Press any key to return to program"
t send-keys Enter
wait_for "<F1=Help>"
t send-keys 7 Enter 1
wait_for "R.P.M. : 1"
t send-keys F5
wait_for "AXLE RATIO :  0 "
t send-keys F10
wait_for "DISCLAIMER:"
t send-keys C-k  # past the one-second pause
wait_for "Press any key to exit this screen"
t send-keys q
for _ in $(seq 200); do [ -s "$work/status" ] && break; sleep 0.05; done
[ -s "$work/status" ] || fail "the program did not end"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
for _ in $(seq 100); do [ -s "$work/after" ] && break; sleep 0.05; done
cmp -s "$work/before" "$work/after" || fail "terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"
flags=$(t display -p '#{alternate_on} #{cursor_flag}')
[ "$flags" = "0 1" ] || fail "alternate screen / cursor flags after the end: $flags"
echo "tmux smoke test passed"
