#!/usr/bin/env bash
# The command line's speed and memory. First, side by side in one run, a
# table of 100,000 rows as CSV from the program and from a one-line mawk
# program that computes the same table with the same constants (the tyre's
# inches and the solver's 0.2618 as a single-precision number); the goal is a
# ratio of at most 1.0. Then the same table as JSON and text, a table of
# 1,000 rows, and each of the other commands at its largest. Each figure is
# the best of several runs: wall time and peak resident memory
# (/usr/bin/time), output into a pipe that discards it. Prints the table and
# writes it to bench/cli-results.md.
# Usage: bench/cli_bench.sh [BUILD_DIR] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-bench}
runs=${2:-7}
case "$build" in
  /*) ;;
  *) build="$root/$build" ;;
esac
bin="$build/veltranox"
[ -x "$bin" ] || { echo "bench/cli_bench.sh: $bin is missing (make bench builds it)" >&2; exit 1; }
for tool in /usr/bin/time mawk; do
  command -v "$tool" >/dev/null || { echo "bench/cli_bench.sh: $tool is missing (tools/install-deps.sh bench)" >&2; exit 1; }
done
out="$root/bench/cli-results.md"
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT

# Prints "seconds kilobytes" of the best of the runs (least time, least
# memory) of the command given: the time to the millisecond from the clock
# around the run (time's own has hundredths), the memory from time.
measure() {
  local best_ns="" best_kb="" start end ns kb
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -o "$scratch" -f "%M" "$@" | cat >/dev/null
    end=$(date +%s%N)
    ns=$((end - start))
    read -r kb <"$scratch"
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    if [ -z "$best_kb" ] || [ "$kb" -lt "$best_kb" ]; then best_kb=$kb; fi
  done
  echo "$(awk "BEGIN { printf \"%.3f\", $best_ns / 1e9 }") $best_kb"
}

# The table: 100 overdrive ratios (slowest) times 1,000 road speeds, the
# engine speed solved, with 285/75R16 tyres (41695 / 1270 inches).
table=(--axle 3.73 --tire 285/75R16 --overdrive 1:100:1 --mph 1:1000:1)
# The same in mawk, in the order of the solver's formula for the engine speed.
mawk_line='BEGIN { t = 41695 / 1270; k = 0.26179999113082886; print "axle,rpm,mph,tire,overdrive"
  for (o = 1; o <= 100; o++) for (m = 1; m <= 1000; m++)
    printf "3.73,%.17g,%d,%.17g,%d\n", m / (t * k) * o * 3.73 * 88, m, t, o }'

{
  echo "# Command-line benchmark"
  echo
  echo "\`bench/cli_bench.sh\` (run by \`make bench\`), $(date -u +%Y-%m-%d), $(nproc) cores;"
  echo "the program of \`$(basename "$build")\`. Each figure is the best of $runs runs:"
  echo "wall time and peak resident memory (\`/usr/bin/time\`), output into a pipe."
  echo
  echo "The table: \`${table[*]}\`, the RPM solved, 100,000 rows;"
  echo "beside it a one-line mawk program that prints the same table with the same"
  echo "constants (in double arithmetic, not the solver's 80-bit, so its last digits may differ)."
  echo
  echo "| run | rows | time (s) | peak memory (KB) |"
  echo "|---|---|---|---|"
  read -r ours ours_kb < <(measure "$bin" "${table[@]}" --csv)
  read -r theirs theirs_kb < <(measure mawk "$mawk_line")
  echo "| veltranox --csv | 100000 | $ours | $ours_kb |"
  echo "| mawk, the same table | 100000 | $theirs | $theirs_kb |"
  ratio=$(awk "BEGIN { printf \"%.2f\", $ours / $theirs }")
  echo "| ratio (goal: at most 1.0) | | $ratio | |"
  for form in json tsv text; do
    flag=()
    [ "$form" = text ] || flag=("--$form")
    read -r s kb < <(measure "$bin" "${table[@]}" "${flag[@]}")
    echo "| veltranox, $form | 100000 | $s | $kb |"
  done
  read -r s kb < <(measure "$bin" --axle 3.73 --tire 285/75R16 --overdrive 1:10:1 --mph 1:100:1 --csv)
  echo "| veltranox --csv | 1000 | $s | $kb |"
  read -r s kb < <(measure "$bin" --gears 3.97,2.34,1.46,1,0.79 --tcase 1,2.72 --axle 3.73 --tire 285/75R16 --mph 0.1:1000:0.1 --csv)
  echo "| solve --gears (5) --tcase (2) --csv | 100000 | $s | $kb |"
  read -r s kb < <(measure "$bin" gears --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 285/75R16 --rpm 1:20000:1 --shift 6000 --csv)
  echo "| gears (5) --shift --csv | 100000 | $s | $kb |"
  read -r s kb < <(measure "$bin" gears --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 285/75R16 --rpm 1:20000:1)
  echo "| gears (5), text | 20000 | $s | $kb |"
  read -r s kb < <(measure "$bin" regear --axle 3.73 --tire 31 --new-tire 35)
  echo "| regear | 6 | $s | $kb |"
  read -r s kb < <(measure "$bin" speedo --tire 31 --new-tire 35 --axle 3.73 --new-axle 4.10 --mph 0.01:1000:0.01 --csv)
  echo "| speedo --csv | 100000 | $s | $kb |"
  read -r s kb < <(measure "$bin" crawl --gears 3.97,2.34,1.46,1,0.79 --tcase 1,2.72 --axle 4.56 --tire 35 --rpm 1:100000:1 --csv)
  echo "| crawl --csv | 100000 | $s | $kb |"
  read -r s kb < <(measure "$bin" --version)
  echo "| (--version) | 0 | $s | $kb |"
} | tee "$out"
