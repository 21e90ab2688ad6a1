#!/usr/bin/env bash
# Runs the benchmark: the real program beside its ncurses peer, both from one
# build directory; prints the table and writes it to bench/results.md.
# Usage: bench/run.sh [BUILD_DIR] [vx_bench options such as --reps 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-bench}
[ $# -gt 0 ] && shift
case "$build" in
  /*) ;;
  *) build="$root/$build" ;;
esac
for f in "$build/veltranox" "$build/bench/veltranox-ncurses" "$build/bench/vx_bench" "$build/bench/vx_chart_bench"; do
  if [ ! -x "$f" ]; then
    echo "bench/run.sh: $f is missing; build with -DVELTRANOX_BENCH=ON (make bench does)" >&2
    exit 1
  fi
done
bash "$root/bench/cli_bench.sh" "$build"
bash "$root/bench/chart_bench.sh" "$build"
exec "$build/bench/vx_bench" --ours "$build/veltranox" --peer "$build/bench/veltranox-ncurses" \
  --out "$root/bench/results.md" "$@"
