#!/usr/bin/env bash
# Debian's own check of the built package: lintian must report no error and
# no warning (informational tags are printed, and allowed).
# Usage: lintian_test.sh package-scratch-dir (the one package_test.sh filled)
set -u
scratch=$1
. "$(dirname "$0")/missing_tool.sh"
need_tools lintian
shopt -s nullglob
debs=("$scratch"/out/veltranox_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: want one package in $scratch/out, found ${#debs[@]}"; exit 1; }
# lintian warns on stderr that it runs as root; that is no finding.
tags=$(lintian --display-level '>=info' "${debs[0]}" 2>/dev/null)
lintian_status=$?
echo "lintian on $(basename "${debs[0]}"):"
[ -n "$tags" ] && echo "$tags"
bad=$(grep -E '^[EW]: ' <<<"$tags")
if [ -n "$bad" ] || [ $lintian_status -gt 2 ]; then
  echo "FAIL: lintian reports errors or warnings (status $lintian_status)"
  exit 1
fi
echo "no errors, no warnings"
