#!/usr/bin/env bash
# `make dist` and the tarball it writes: the committed files, every one and
# nothing else, under one top folder veltranox-<version>/; unpacked in a
# fresh folder, it builds the program as `make run` does (`make program`, on
# 2 cores), and the program built there runs and knows its version. (The
# whole suite from the tarball would take too long here; `make test` runs it
# from the checkout.)
# Usage: dist_test.sh source-root version scratch-parent
set -u
# Under `make test` the outer make's settings (BUILD=..., CMAKE_FLAGS=...)
# would reach the makes below through MAKEFLAGS and, since make exports what
# its command line sets, through the environment: the tarball is built as a
# user would build it, with the defaults.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES
unset BUILD CMAKE_FLAGS JOBS WEB_BUILD WEB_CMAKE_FLAGS WIN_BUILD WIN_CMAKE_FLAGS CROSS_PREFIX CROSS_FLAGS
src=$1
version=$2
scratch_parent=$3
. "$(dirname "$0")/missing_tool.sh"
need_tools git
if ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIP: the source is no git checkout (a tarball's own tree), so there is nothing to archive"
  exit 77
fi
work=$(mktemp -d "$scratch_parent/dist_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

make -C "$src" --no-print-directory dist BUILD="$work/out" >"$work/dist.log" 2>&1 ||
  fail "make dist failed:"$'\n'"$(cat "$work/dist.log")"
tarball=$work/out/veltranox-$version.tar.gz
[ -f "$tarball" ] || fail "no $tarball; make dist said:"$'\n'"$(cat "$work/dist.log")"

top=veltranox-$version
listed=$(tar -tzf "$tarball") || fail "tar cannot read $tarball"
outside=$(grep -v "^$top/" <<<"$listed")
[ -z "$outside" ] || fail "entries outside $top/: $outside"
files=$(tar -tvzf "$tarball" | awk '$1 !~ /^d/ { print $NF }' | sed "s|^$top/||" | sort)
tracked=$(git -C "$src" ls-tree -r --name-only HEAD | sort)
[ "$files" = "$tracked" ] ||
  fail "the tarball's files differ from the committed ones:"$'\n'"$(diff <(echo "$tracked") <(echo "$files"))"

mkdir "$work/fresh"
tar -xzf "$tarball" -C "$work/fresh" || fail "cannot unpack $tarball"
tree=$work/fresh/$top
make -C "$tree" --no-print-directory program JOBS=2 >"$work/build.log" 2>&1 ||
  fail "make program in the unpacked tree failed:"$'\n'"$(tail -n 30 "$work/build.log")"
bin=$tree/build/veltranox
[ -x "$bin" ] || fail "the unpacked tree built no build/veltranox"
# With --version the program says its version; a program without the option
# says instead that it needs a terminal.
out=$("$bin" --version </dev/null 2>&1)
code=$?
if [ $code -eq 0 ]; then
  grep -q "$version" <<<"$out" || fail "--version says: $out"
else
  [ $code -eq 1 ] && grep -q "needs a terminal" <<<"$out" || fail "the built program (status $code) says: $out"
fi
echo "dist: $(basename "$tarball") holds the $(wc -l <<<"$tracked") committed files and builds the program"
