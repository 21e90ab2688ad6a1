#!/usr/bin/env bash
# The Windows program's benchmark under wine (`make bench-windows`): idle
# wake-ups on the main screen at rest (the cursor cell on a blank), with the
# cursor cell on a digit (it blinks) and on the help screen (nothing blinks),
# in wine's console window (on an
# X server of its own) and in a tmux pane, the time from start to the main
# screen and from a key to the screen it leads to (in tmux). Wake-ups are the
# voluntary context switches of the .exe's process, all its threads, over
# 10 s. Prints the table and writes it to bench/windows-results.md.
# Usage: windows_run.sh BUILD_DIR [RESULTS] (BUILD_DIR holds veltranox.exe;
# RESULTS defaults to bench/windows-results.md)
set -eu
build=$1
exe=$(realpath "$build/veltranox.exe")
out=${2:-$(dirname "$0")/windows-results.md}
idle_seconds=10
for tool in wine wineconsole wineserver tmux Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "bench-windows needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  tmux -S "$work/tmux.sock" kill-server 2>/dev/null || true
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all
echo "setting up a wine prefix..."
DISPLAY= wineboot -i >/dev/null 2>&1
WINEPREFIX=$work/prefix wineserver -w

# wait_for SECONDS COMMAND...: every 10 ms until it succeeds.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && { echo "bench-windows: timed out waiting for: $*" >&2; exit 1; }
    sleep 0.01
  done
}
ms_now() { date +%s%3N; }
exe_pid() { pgrep -f "^$exe\$" | head -n 1; }
running() { [ -n "$(exe_pid)" ]; }
ended() { [ -z "$(exe_pid)" ]; }
switches() {  # voluntary context switches of every thread of process $1
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
per_second() {  # the process's wake-ups a second over idle_seconds
  local a b
  a=$(switches "$1")
  sleep "$idle_seconds"
  b=$(switches "$1")
  awk -v d=$((b - a)) -v s="$idle_seconds" 'BEGIN {printf "%.1f", d / s}'
}

# In a tmux pane: start-up, key to screen, idle.
tmux -S "$work/tmux.sock" -f /dev/null new-session -d -x 80 -y 25 "sleep 600"
pane() { tmux -S "$work/tmux.sock" "$@"; }
shows() { pane capture-pane -p | grep -q "$1"; }
gone() { ! shows "$1"; }
t0=$(ms_now)
pane respawn-pane -k "WINEPREFIX=$WINEPREFIX WINEDEBUG=-all wine '$exe'; sleep 600"
wait_for 60 shows "AXLE RATIO"
startup=$(($(ms_now) - t0))
sleep 1
pid=$(exe_pid)
tmux_main=$(per_second "$pid")
# A digit, then back onto it: the cursor cell holds the 7.
pane send-keys 7 Left
sleep 1
tmux_digit=$(per_second "$pid")
keys=()
for _ in 1 2 3 4 5 6 7 8 9 10; do
  t0=$(ms_now)
  pane send-keys F1
  wait_for 10 shows "Press any key"
  keys+=($(($(ms_now) - t0)))
  pane send-keys Enter
  wait_for 10 gone "Press any key"
done
key_ms=$(printf '%s\n' "${keys[@]}" | sort -n | sed -n 5p)
pane send-keys F1
wait_for 10 shows "Press any key"
sleep 1
tmux_help=$(per_second "$pid")
pane send-keys Enter
pane send-keys F10
sleep 1.5
pane send-keys q
wait_for 20 ended

# In wine's console window. A wine server started without a display (as
# for tmux) keeps a desktop process that draws no windows: a new one first.
wineserver -k 2>/dev/null || true
wineserver -w
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 10 test -s "$work/display"
export DISPLAY=:$(cat "$work/display")
wineconsole "$exe" >/dev/null 2>&1 &
wait_for 60 running
window() { xdotool search --name 'veltranox' 2>/dev/null | head -n 1; }
window_up() { [ -n "$(window)" ]; }
wait_for 30 window_up
sleep 2
pid=$(exe_pid)
window_main=$(per_second "$pid")
xdotool windowfocus "$(window)"
xdotool key 7 Left
sleep 1
window_digit=$(per_second "$pid")
xdotool key F1
sleep 1
window_help=$(per_second "$pid")
xdotool key Return F10
sleep 1.5
xdotool key q
wait_for 20 ended

{
  echo "# Windows benchmark results"
  echo
  echo "Written by \`make bench-windows\` ($(date -u +%Y-%m-%d), $(wine --version), $(nproc) CPUs)."
  echo "Wake-ups: voluntary context switches of the .exe's process (all its threads) a"
  echo "second, over ${idle_seconds} s of idle. The terminal build wakes 0 times a second"
  echo "idle in every case (bench/results.md): its terminal blinks the cell itself."
  echo
  echo "| figure | wine's console window | wine in a tmux pane |"
  echo "|---|---|---|"
  echo "| idle wake-ups a second, main screen at rest (the cursor cell on a blank) | $window_main | $tmux_main |"
  echo "| idle wake-ups a second, the cursor cell on a digit (it blinks) | $window_digit | $tmux_digit |"
  echo "| idle wake-ups a second, help screen (nothing blinks) | $window_help | $tmux_help |"
  echo "| start to the main screen, ms | | $startup |"
  echo "| F1 to the help screen drawn, ms (median of 10) | | $key_ms |"
  echo
  echo "The cursor cell is blinked by the program (the console has no blink), so"
  echo "on a digit it wakes once for each change of the cell at the system's blink"
  echo "rate (500 ms under wine: two a second) and writes that one row; it looks at"
  echo "nothing else then. On a blank (the main screen at rest: the cursor is on the"
  echo "blank before the number) both phases look the same, so it is not blinked and"
  echo "the program waits without a time-out. Under wine each console call is a"
  echo "round trip through wineserver to wine's console process: a program that only"
  echo "waits on the console input for 500 ms at a time wakes 4 times a second by this"
  echo "count, one that also writes a row each time 16 (measured by hand with such a"
  echo "program), so 16 is the floor for a blink drawn by the program under wine."
  echo "The times in tmux include tmux drawing the pane and capture-pane reading it."
} >"$out"
cat "$out"
