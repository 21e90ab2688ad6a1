#!/usr/bin/env bash
# `make` on a Unix without apt: with apt-get and dpkg hidden from PATH (and
# tmux, standing for a test tool that such a system lacks), the step that
# `make test` starts with names what is missing and goes on; `make program`
# builds the program in a fresh build folder; with cmake hidden too, `make
# program` stops at once with a line that names it. Nothing may end on a
# command that is not found.
# Usage: no_apt_test.sh <source-root> <scratch-parent>
set -u
# The outer make's settings would reach the makes below through the
# environment (see dist_test.sh): the build here is a user's, with the defaults.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES
unset BUILD CMAKE_FLAGS JOBS WEB_BUILD WEB_CMAKE_FLAGS WIN_BUILD WIN_CMAKE_FLAGS CROSS_PREFIX CROSS_FLAGS
src=$1
work=$(mktemp -d "$2/no_apt_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $1"
  [ -f "${2-}" ] && tail -n 30 "$2"
  exit 1
}

# PATH is one folder of links to what the real PATH finds first, less the
# hidden commands.
hidden() {
  case $1 in apt | apt-* | dpkg | dpkg-* | tmux) return 0 ;; esac
  return 1
}
bin=$work/bin
mkdir "$bin"
IFS=: read -ra dirs <<<"$PATH"
for d in "${dirs[@]}"; do
  for f in "$d"/*; do
    name=${f##*/}
    [ -f "$f" ] && [ -x "$f" ] && [ ! -e "$bin/$name" ] && ! hidden "$name" && ln -s "$f" "$bin/$name"
  done
done
hidden_path() { PATH=$bin "$@"; }
for tool in apt-get dpkg dpkg-query tmux; do
  ! hidden_path command -v "$tool" >/dev/null || fail "could not hide $tool"
done

# Writes what a command said to $log and fails on a command not found.
run() {
  log=$work/$1.log
  shift
  hidden_path "$@" >"$log" 2>&1
  status=$?
  ! grep -q "command not found\|: not found$" "$log" || fail "a command was not found:" "$log"
}

run deps-test bash "$src/tools/install-deps.sh" test
[ $status -eq 0 ] || fail "install-deps.sh test ended with status $status:" "$log"
grep -qF "no apt-get and dpkg here" "$log" || fail "install-deps did not say why it installs nothing:" "$log"
grep -qF "the command tmux [tmux]" "$log" || fail "install-deps did not name the missing tmux:" "$log"

run program make -C "$src" --no-print-directory program BUILD="$work/build" JOBS=2
[ $status -eq 0 ] || fail "make program ended with status $status:" "$log"
out=$("$work/build/veltranox" --version 2>&1) || fail "the program built says: $out"

rm "$bin/cmake"
run no-cmake make -C "$src" --no-print-directory program BUILD="$work/build-no-cmake" JOBS=2
[ $status -ne 0 ] || fail "make program without cmake ended with status 0:" "$log"
grep -qF "cannot build without the command cmake" "$log" || fail "make did not say that cmake is missing:" "$log"
echo "without apt-get and dpkg: install-deps names what is missing, make program builds ($out)"
