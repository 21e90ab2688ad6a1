#!/usr/bin/env bash
# Debian's own check of the built package: lintian, at its most thorough
# (every level down to informational, experimental and pedantic tags), must
# have nothing at all to say. No finding is overridden: each is mended at
# its root (a message kept whole where the compiler would cut it into the
# pieces lintian reads as misspelt words, say).
# Usage: lintian_test.sh package-scratch-dir (the one package_test.sh filled)
set -u
scratch=$1
. "$(dirname "$0")/missing_tool.sh"
need_tools lintian
shopt -s nullglob
debs=("$scratch"/out/veltranox_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: want one package in $scratch/out, found ${#debs[@]}"; exit 1; }
# lintian warns on stderr that it runs as root; that is no finding.
tags=$(lintian --display-info --display-experimental --pedantic "${debs[0]}" 2>/dev/null)
lintian_status=$?
echo "lintian on $(basename "${debs[0]}"):"
if [ -n "$tags" ] || [ $lintian_status -ne 0 ]; then
  echo "$tags"
  echo "FAIL: lintian has something to say (status $lintian_status)"
  exit 1
fi
echo "nothing to say"
