#!/usr/bin/env bash
# The chart's files: every sample chart's SVG parsed by xmllint, with
# nothing it has to fetch; and the example SVG in doc/ and the text chart
# in the README, which must be what the chart code writes for them now.
# Usage: files_test.sh SOURCE_ROOT CHART_SAMPLE [EMULATOR...]
set -uo pipefail
root=$1
sample=("${@:3}" "$2")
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

if ! cmp -s "$root/doc/chart-example.svg" "$scratch/five-speed.svg"; then
  echo "FAIL: doc/chart-example.svg is not what the chart code writes now; write it again with"
  echo "  build/tests/chart_sample five-speed svg doc/chart-example.svg"
  diff "$root/doc/chart-example.svg" "$scratch/five-speed.svg" | head -20
  status=1
fi
# The README's text chart: the five-speed's, indented as a code block.
block=$("${sample[@]}" five-speed text | sed 's/^/    /')
if [[ "$(cat "$root/README.md")" != *"$block"* ]]; then
  echo "FAIL: README.md does not show the five-speed's text chart as the chart code draws it now:"
  echo "$block"
  status=1
fi
[ $status -eq 0 ] && echo "the charts are well-formed SVG, and the README and its example are up to date"
exit $status
