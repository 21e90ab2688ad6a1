#!/usr/bin/env bash
# The chart's files: every sample chart's SVG parsed by xmllint, with
# nothing it has to fetch; and the example SVG in doc/, which the README
# links, which must be what `veltranox chart --svg` writes for it now.
# Usage: files_test.sh SOURCE_ROOT CHART_SAMPLE VELTRANOX [EMULATOR...]
set -uo pipefail
root=$1
sample=("${@:4}" "$2")
program=("${@:4}" "$3")
. "$(dirname "$0")/../missing_tool.sh"
need_tools xmllint

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for name in five-speed crawler ten-speed; do
  "${sample[@]}" "$name" svg "$scratch/$name.svg" || { echo "FAIL: chart_sample $name svg"; status=1; continue; }
  # --nonet: a reference to anything outside would be an error.
  if ! xmllint --noout --nonet "$scratch/$name.svg"; then
    echo "FAIL: the $name chart is no well-formed XML"
    status=1
  fi
  root_element=$(xmllint --xpath 'concat(name(/*), " ", namespace-uri(/*))' "$scratch/$name.svg")
  [ "$root_element" = "svg http://www.w3.org/2000/svg" ] ||
    { echo "FAIL: the $name chart's root is $root_element"; status=1; }
done

example=(chart --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --shift 6000 --band 2000:3000 --svg)
"${program[@]}" "${example[@]}" >"$scratch/example.svg" || { echo "FAIL: veltranox ${example[*]}"; status=1; }
if ! cmp -s "$root/doc/chart-example.svg" "$scratch/example.svg"; then
  echo "FAIL: doc/chart-example.svg is not what the program writes now; write it again with"
  echo "  build/veltranox ${example[*]} --output doc/chart-example.svg"
  diff "$root/doc/chart-example.svg" "$scratch/example.svg" | head -20
  status=1
fi
[ $status -eq 0 ] && echo "the charts are well-formed SVG, and the example is the program's"
exit $status
