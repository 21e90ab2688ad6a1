#!/usr/bin/env bash
# `make run` on a machine that has only the build tools: in a mount namespace
# where GoogleTest and libvterm are hidden, a copy of the source tree must
# configure, build the program alone and start it; F10 and a key end it with
# status 0. Needs root and mount namespaces, skipped without them; without
# tmux or unshare skipped too, but failed where CI=true.
# Usage: fresh_run_test.sh <source-root>
set -uo pipefail
src=$1
skip=77
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for a mount namespace"; exit $skip; }
. "$(dirname "$0")/missing_tool.sh"
need_tools unshare tmux
unshare -m true 2>/dev/null || { echo "SKIP: mount namespaces are not allowed here"; exit $skip; }

scratch=$(mktemp -d)
sock=vx-fresh-$$
# Every tmux command has a deadline of its own, so that a server that does
# not answer fails the test rather than hanging it.
t() { timeout 10 tmux -L "$sock" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The source as a fresh clone has it: tracked and new files, no build trees.
copy=$scratch/src
mkdir -p "$copy"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$src" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$copy")
else
  (cd "$src" && tar --exclude='./build*' -cf - .) | tar -C "$copy" -xf -
fi

# What the test libraries put on the machine, made to look absent.
triplet=$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)
hide='set -e
for d in /usr/include/gtest /usr/include/gmock /usr/src/googletest /usr/src/gtest /usr/src/gmock \
         /usr/lib/'"$triplet"'/cmake/GTest; do
  [ -d "$d" ] && mount -t tmpfs none "$d"
done
for f in /usr/lib/'"$triplet"'/libgtest* /usr/lib/'"$triplet"'/libgmock* /usr/lib/'"$triplet"'/libvterm* \
         /usr/lib/'"$triplet"'/pkgconfig/gtest* /usr/lib/'"$triplet"'/pkgconfig/gmock* \
         /usr/lib/'"$triplet"'/pkgconfig/vterm.pc /usr/include/vterm*.h; do
  [ -e "$f" ] && mount --bind /dev/null "$f"
done
[ ! -e /usr/include/gtest/gtest.h ] || { echo "could not hide GoogleTest"; exit 3; }
set +e'

log=$scratch/run.log
cat >"$scratch/run.sh" <<RUN
$hide
cd "$copy"
make run BUILD=build-fresh 2>"$log"
echo "MAKE-RUN-STATUS=\$?"
ls build-fresh/tests 2>/dev/null | grep -c '_tests\$' | sed 's/^/TEST-PROGRAMS=/'
sleep 60
RUN

t -f /dev/null new-session -d -x 80 -y 25 "unshare -m --propagation private bash $scratch/run.sh"
pane() { t capture-pane -p 2>/dev/null; }
wait_for() {  # text, seconds
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    pane | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane:" >&2
  pane >&2
  echo "--- make's standard error:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

wait_for "ENTER A ZERO FOR THE UNKNOWN VALUE" 600 || fail "the program did not start"
t send-keys F10
wait_for "DISCLAIMER:" 10 || fail "F10 did not lead to the exit screen"
t send-keys C-k  # past the one-second pause
wait_for "Press any key to exit this screen" 10 || fail "Ctrl+K did not bring the exit prompt"
t send-keys Enter
wait_for "MAKE-RUN-STATUS=" 20 || fail "the program did not end"
pane | grep -qF "MAKE-RUN-STATUS=0" || fail "make run did not end with status 0"
pane | grep -qF "TEST-PROGRAMS=0" || fail "make run built test programs"
grep -q "GoogleTest or libvterm not found" "$log" || fail "the configure step did not notice the missing test libraries"
echo "make run started the program without the test libraries"
