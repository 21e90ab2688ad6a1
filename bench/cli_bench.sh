#!/usr/bin/env bash
# The command line's speed and memory: the time and the peak resident memory
# of tables of 1,000 and 100,000 rows (CSV, and the other two forms beside
# it), each the best of several runs, written to stdout into a pipe that
# discards it. Prints the table and writes it to bench/cli-results.md.
# Usage: bench/cli_bench.sh [BUILD_DIR] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-bench}
runs=${2:-5}
case "$build" in
  /*) ;;
  *) build="$root/$build" ;;
esac
bin="$build/veltranox"
[ -x "$bin" ] || { echo "bench/cli_bench.sh: $bin is missing (make bench builds it)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench/cli_bench.sh: /usr/bin/time is missing (tools/install-deps.sh bench)" >&2; exit 1; }
out="$root/bench/cli-results.md"
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT

# Rows: overdrive ratios (slowest) times road speeds, every row solved for the RPM.
declare -A shape=([1000]="1:10:1 --mph 1:100:1" [100000]="1:100:1 --mph 1:1000:1")

# Prints "seconds kilobytes" of the best of the runs (least time, least memory).
measure() {
  local best_s="" best_kb=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$scratch" -f "%e %M" "$bin" "$@" | cat >/dev/null
    read -r s kb <"$scratch"
    if [ -z "$best_s" ] || awk "BEGIN { exit !($s < $best_s) }"; then best_s=$s; fi
    if [ -z "$best_kb" ] || [ "$kb" -lt "$best_kb" ]; then best_kb=$kb; fi
  done
  echo "$best_s $best_kb"
}

{
  echo "# Command-line benchmark"
  echo
  echo "\`bench/cli_bench.sh\` (run by \`make bench\`), $(date -u +%Y-%m-%d), $(nproc) cores;"
  echo "the program of \`$(basename "$build")\`. Each figure is the best of $runs runs:"
  echo "wall time and peak resident memory (\`/usr/bin/time\`), output into a pipe."
  echo "The table: \`--axle 3.73 --tire 285/75R16 --overdrive A:B:1 --mph C:D:1\`, the RPM solved."
  echo
  echo "| form | rows | time (s) | peak memory (KB) |"
  echo "|---|---|---|---|"
  for form in csv json text; do
    for rows in 1000 100000; do
      flag=()
      [ "$form" = text ] || flag=("--$form")
      # shellcheck disable=SC2086  # the shape is several words
      read -r s kb < <(measure --axle 3.73 --tire 285/75R16 --overdrive ${shape[$rows]} "${flag[@]}")
      echo "| $form | $rows | $s | $kb |"
    done
  done
  read -r s kb < <(measure --version)
  echo "| (--version) | 0 | $s | $kb |"
} | tee "$out"
