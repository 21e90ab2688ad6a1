#!/usr/bin/env bash
# `make install` as the Makefile runs it: cmake --install with DESTDIR and a
# prefix. Under each prefix exactly the program, its manual page, its shell
# completions, the menu entry, the icons, the AppStream metadata and the copyright and changelog
# must land, with the right modes, and the installed program must run, full
# screen and on the command line.
# Usage: install_test.sh build-dir path/to/veltranox.1 (as built) scratch-parent [emulator]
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
  if ! DESTDIR="$dest" timeout 60 cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
    fail "cmake --install failed or took more than 60 s:"
    cat "$work/log"
    continue
  fi
  icons=()
  for size in 16 22 24 32 48 64 128 256; do icons+=("share/icons/hicolor/${size}x$size/apps/veltranox.png"); done
  want=$(for f in bin/veltranox share/man/man1/veltranox.1 share/applications/veltranox.desktop \
    share/bash-completion/completions/veltranox share/zsh/vendor-completions/_veltranox \
    share/fish/vendor_completions.d/veltranox.fish \
    share/metainfo/org.example.veltranox.metainfo.xml "${icons[@]}" \
    share/icons/hicolor/scalable/apps/veltranox.svg share/doc/veltranox/copyright \
    share/doc/veltranox/changelog; do echo "$dest$prefix/$f"; done | sort)
  got=$(find "$dest" -type f -o -type l | sort)
  [ "$got" = "$want" ] || fail "installed files differ; want:"$'\n'"$want"$'\n'"got:"$'\n'"$got"
  modes=$(find "$dest$prefix/share" -type f ! -perm 644)
  [ -z "$modes" ] || fail "data files not mode 644: $modes"
  # Each icon file is the size its folder names.
  for size in 16 22 24 32 48 64 128 256; do
    png="$dest$prefix/share/icons/hicolor/${size}x$size/apps/veltranox.png"
    dims=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x$size" ] || fail "the ${size}x$size icon is $dims"
  done

  bin="$dest$prefix/bin/veltranox"
  man1="$dest$prefix/share/man/man1/veltranox.1"
  [ -f "$bin" ] && [ "$(stat -c %a "$bin")" = 755 ] || fail "bin/veltranox missing or not mode 755"
  [ -f "$man1" ] && [ "$(stat -c %a "$man1")" = 644 ] || fail "the manual page missing or not mode 644"
  cmp -s "$page" "$man1" || fail "the installed manual page is not the one built ($page)"

  # Without a terminal the program must say so and exit 1: proof that the
  # installed copy runs on its own. (timeout ends it with 124 if it hangs.)
  timeout 30 "${emulator[@]}" "$bin" </dev/null >"$work/out" 2>"$work/err"
  code=$?
  [ $code -ne 124 ] || fail "still running after 30 s without a terminal; standard error: $(cat "$work/err")"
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
