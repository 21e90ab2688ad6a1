#!/usr/bin/env bash
# The Windows program in a console window: wine's console window
# (wineconsole) on an X server of its own, keys and the wheel sent with
# xdotool, the window read from screenshots. The program runs under a probe
# (windows_console_probe.exe) that gives the console a tall buffer with text
# and reports the console's state before and after the run. Checked: the
# screen's background and title in the PC's colours (where the console takes
# a colour table; else the console's own), the wheel leaving the screen in
# place, a shrink and a grow back bringing the screen back, and after F10
# and a key the console's colours, buffer, text and window as before.
# Usage: windows_console_window_test.sh PROBE_EXE PROGRAM_EXE (WINEPREFIX set)
# Exit status 77 (skipped) when a tool is missing, unless CI=true.
set -u
probe=$1
program=$2

fail() {
  echo "FAIL: $*"
  [ -n "${work:-}" ] && [ -f "$work/report" ] && tr -d '\r' <"$work/report" | sed 's/^/report: /'
  exit 1
}
. "$(dirname "$0")/missing_tool.sh"
need_tools Xvfb xdotool import convert compare wine wineconsole

[ -d "${WINEPREFIX:-}" ] || fail "WINEPREFIX names no wine prefix"
work=$(mktemp -d "${WINEPREFIX%/}-window-XXXXXX")
xvfb_pid=
console_pid=
cleanup() {
  [ -n "$console_pid" ] && kill "$console_pid" 2>/dev/null
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A prefix of this test's own, so that its wine server (and the desktop
# process that draws the windows) starts on this X server, not on none as
# the other tests' does. Linked, not copied, but for the registry files
# that wine writes.
cp -al "$WINEPREFIX" "$work/prefix" || fail "cannot link the wine prefix into $work"
for reg in "$work"/prefix/*.reg; do cp --remove-destination "$WINEPREFIX/${reg##*/}" "$reg"; done
export WINEPREFIX=$work/prefix

# until SECONDS_ALLOWED WHAT COMMAND...: runs COMMAND every 0.2 s until it
# succeeds; fails with WHAT after the time allowed.
until_ok() {
  local allowed=$1 what=$2
  shift 2
  local end=$((SECONDS + allowed))
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && fail "$what, after ${allowed}s"
    sleep 0.2
  done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
until_ok 10 "Xvfb gave no display" test -s "$work/display"
export DISPLAY=:$(cat "$work/display") WINEDEBUG=-all

winpath() { echo "Z:$1" | tr / '\\'; }
wineconsole "$probe" "$(winpath "$work/report")" "$(winpath "$(realpath "$program")")" \
  >"$work/wine.log" 2>&1 &
console_pid=$!

window_up() {
  win=$(xdotool search --name windows_console_probe 2>/dev/null | head -n 1)
  [ -n "$win" ]
}
until_ok 40 "no console window" window_up
report() { tr -d '\r' <"$work/report" 2>/dev/null; }
reports() { report | grep -q "$1"; }
until_ok 20 "the probe wrote no state" reports '^before'

# The colours to expect: the PC's where the console takes a colour table;
# else the console's own blue and light cyan (wine 8 keeps its table).
rgb_of() {  # the console's colour n before the run, as #RRGGBB
  local c
  c=$(report | sed -n 's/^before .* colours \(.*\) text.*/\1/p' | cut -d' ' -f$(($1 + 1)))
  echo "#${c:4:2}${c:2:2}${c:0:2}" | tr a-f A-F
}
if reports '^palette settable'; then
  blue='#0000AA' cyan='#55FFFF'
else
  blue=$(rgb_of 1) cyan=$(rgb_of 11)
  echo "NOTE: this console keeps its own colour table; expecting its blue $blue and cyan $cyan"
fi

shot() { import -window "$win" "$work/$1.png" 2>/dev/null; }
colors() { convert "$work/$1.png" -format %c histogram:info: 2>/dev/null; }
top_color() { colors "$1" | sort -rn | head -n 1 | grep -o '#[0-9A-F]\{6\}'; }
shows_screen() {  # the screen's background all over, the title's colour in it
  shot "$1" && [ "$(top_color "$1")" = "$blue" ] && colors "$1" | grep -q "$cyan"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }

until_ok 30 "the main screen never came in $blue with $cyan" shows_screen main
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')

# The help screen: nothing blinks there, so screenshots compare exactly.
xdotool windowfocus "$win"
xdotool key F1
steady_help() { shows_screen help && ! same help main && sleep 0.3 && shot help2 && same help help2; }
until_ok 15 "the help screen never came" steady_help

xdotool mousemove --window "$win" 200 150
for button in 4 4 4 4 4 5 5 5 5 5 5 5 5; do xdotool click "$button"; done
sleep 0.5
shot wheel
same wheel help || fail "the wheel moved the screen"

xdotool windowsize "$win" 400 250
notice() { shot small && [ "$(top_color small)" != "$blue" ]; }
until_ok 10 "the screen stayed in a window too small for it" notice
xdotool windowsize "$win" ${geometry%x*} ${geometry#*x}
back() { shot grown && same grown help; }
until_ok 10 "the screen did not come back at the old size" back

# F10, then keys until the program has ended (the first may fall in the
# exit screen's one-second pause).
xdotool key F10
ended() { reports '^status' || { xdotool key q; false; }; }
sleep 1
until_ok 20 "the program did not end after F10 and a key" ended
reports '^status 0$' || fail "exit status: $(report | grep '^status')"
before=$(report | sed -n 's/^before //p')
after=$(report | sed -n 's/^after //p')
[ "$before" = "$after" ] || fail "the console was not left as found:
  before $before
  after  $after"
echo "console window: screen in $blue/$cyan, wheel and resize kept it, console back as found"
