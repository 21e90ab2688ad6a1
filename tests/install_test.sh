#!/usr/bin/env bash
# `make install` as the Makefile runs it: cmake --install with DESTDIR and a
# prefix. Under each prefix exactly the program and its manual page must land,
# with the right modes, and the installed program must run, full screen and
# on the command line.
# Usage: install_test.sh build-dir path/to/doc/veltranox.1 scratch-parent [emulator]
# (the emulator, such as qemu-aarch64, runs a program built for another CPU)
set -u
build=$1
page=$2
scratch_parent=$3
emulator=("${@:4}")
work=$(mktemp -d "$scratch_parent/install_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL ($prefix): $*"; status=1; }

# The default prefix, and another one to show that PREFIX is honoured.
for prefix in /usr/local /opt/veltranox; do
  dest="$work/root$(echo "$prefix" | tr / _)"
  if ! DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
    fail "cmake --install failed:"
    cat "$work/log"
    continue
  fi
  want=$(printf '%s\n' "$dest$prefix/bin/veltranox" "$dest$prefix/share/man/man1/veltranox.1")
  got=$(find "$dest" -type f -o -type l | sort)
  [ "$got" = "$want" ] || fail "installed files differ; want:"$'\n'"$want"$'\n'"got:"$'\n'"$got"

  bin="$dest$prefix/bin/veltranox"
  man1="$dest$prefix/share/man/man1/veltranox.1"
  [ -f "$bin" ] && [ "$(stat -c %a "$bin")" = 755 ] || fail "bin/veltranox missing or not mode 755"
  [ -f "$man1" ] && [ "$(stat -c %a "$man1")" = 644 ] || fail "the manual page missing or not mode 644"
  cmp -s "$page" "$man1" || fail "the installed manual page is not doc/veltranox.1"

  # Without a terminal the program must say so and exit 1: proof that the
  # installed copy runs on its own.
  "${emulator[@]}" "$bin" </dev/null >"$work/out" 2>"$work/err"
  code=$?
  [ $code -eq 1 ] || fail "exit status $code without a terminal, want 1"
  [ ! -s "$work/out" ] || fail "wrote to standard output: $(cat "$work/out")"
  grep -qx "veltranox: needs a terminal: standard input and output must be a terminal" "$work/err" ||
    fail "standard error: $(cat "$work/err")"

  # With arguments it answers on the command line, with no terminal at all:
  # input from /dev/null or a pipe, output into a pipe.
  got=$("${emulator[@]}" "$bin" --version </dev/null 2>&1 | cat)
  [[ $got =~ ^veltranox\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version without a terminal: $got"
  got=$(printf '' | "${emulator[@]}" "$bin" --axle 3.23 --rpm 2500 --tire 29 2>&1 | cat)
  [ "$got" = 66.77631352724842 ] || fail "a solve from a pipe: $got"
done
[ $status -eq 0 ] && echo "install test passed"
exit $status
