#!/usr/bin/env bash
# The gear chart's time and size: the SVG of a ten-speed (3.31 axle,
# 31.5-inch tyres, shifts at 5800, redline 6500, a band), written by a
# program as it starts, runs and ends (the best of several runs, into a
# pipe), and the chart code's own time in the process. Prints the table and
# writes it to bench/chart-results.md.
# Usage: bench/chart_bench.sh [BUILD_DIR] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-bench}
runs=${2:-20}
case "$build" in
  /*) ;;
  *) build="$root/$build" ;;
esac
bench="$build/bench/vx_chart_bench"
[ -x "$bench" ] || { echo "bench/chart_bench.sh: $bench is missing (make bench builds it)" >&2; exit 1; }
out="$root/bench/chart-results.md"

chart=(chart --svg --axle 3.31 --tire 31.5 --gears 4.70,2.99,2.15,1.80,1.52,1.28,1,0.85,0.69,0.64
       --shift 5800 --redline 6500 --band 1800:2800)
program=("$build/veltranox" "${chart[@]}")
what="\`veltranox ${chart[*]}\`"

# The least wall time of the runs, in milliseconds.
best_ms() {
  local best="" start end ms
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" | cat >/dev/null
    end=$(date +%s%N)
    ms=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk "BEGIN { printf \"%.2f\", $best / 1000 }"
}

bytes=$("${program[@]}" | wc -c)
ms=$(best_ms "${program[@]}")
# One run gives the three figures, a line each.
{
  read -r _ model
  read -r _ svg _
  read -r _ text text_bytes
} < <("$bench" time 2000)

{
  echo "# Gear chart benchmark"
  echo
  echo "\`bench/chart_bench.sh\` (run by \`make bench\`), $(date -u +%Y-%m-%d), $(nproc) cores;"
  echo "the programs of \`$(basename "$build")\`. The chart of a ten-speed with its nine upshifts and a band."
  echo "The whole program: $what, the best of $runs runs (start to end, output into a pipe)."
  echo "In the process: the mean of 2000 charts."
  echo
  echo "| figure | value | aim |"
  echo "|---|---|---|"
  echo "| the SVG, whole program | $ms ms | under 10 ms |"
  echo "| the SVG's size | $bytes bytes | under 20 KB |"
  echo "| in the process: the model | $model µs |  |"
  echo "| in the process: model and SVG | $svg µs |  |"
  echo "| in the process: model and 80x24 text ($text_bytes bytes) | $text µs |  |"
} | tee "$out"
