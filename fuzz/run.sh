#!/usr/bin/env bash
# Runs the fuzz targets: each target's saved regression inputs first, then
# libFuzzer for a bounded time on a working copy of its seed corpus.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#
# Without TARGETs it runs every target the build has (BUILD_DIR/fuzz/targets.txt,
# written by fuzz/CMakeLists.txt). The working corpus lives in
# BUILD_DIR/fuzz-work/TARGET/corpus, so what a run finds never lands in the
# repository. Exits non-zero when any target
# crashed, failed a check, leaked, ran out of memory or hung; the input that
# did it (crash-*, leak-*, oom-*, timeout-*) stays in BUILD_DIR/fuzz-work/TARGET/
# next to the log.
set -uo pipefail

usage="usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]"
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?$usage}
seconds=${2:?$usage}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  list="$build/fuzz/targets.txt"
  [ -s "$list" ] || { echo "fuzz: no $list: configure with -DVELTRANOX_FUZZ=ON first (make fuzz-build)" >&2; exit 1; }
  mapfile -t targets <"$list"
fi

# The longest input each target is given.
max_len() {
  case "$1" in
    keys) echo 512 ;;           # as tmux's input fuzzer
    parse_number) echo 2048 ;;  # past the 800 digits that settle a conversion
    put_text) echo 4096 ;;
    calculator) echo 2048 ;;
    *) echo 512 ;;
  esac
}

failed=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$t"
  work="$build/fuzz-work/$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz: $t: $bin is not built" >&2
    failed+=("$t")
    continue
  fi
  mkdir -p "$work/corpus"
  cp -n "$here/corpus/$t/"* "$work/corpus/" 2>/dev/null || true

  # Inputs that once found a fault must keep passing.
  for input in "$here/regressions/$t"/*; do
    [ -f "$input" ] || continue
    log="$work/regression-$(basename "$input").log"
    if "$bin" -timeout=10 "$input" >"$log" 2>&1; then
      rm -f "$log"
    else
      echo "fuzz: $t: saved input $(basename "$input") fails again; see $log"
      failed+=("$t: $(basename "$input")")
    fi
  done

  opts=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10
        -print_final_stats=1 -artifact_prefix="$work/")
  [ -f "$here/$t.dict" ] && opts+=(-dict="$here/$t.dict")
  log="$work/fuzz.log"
  echo "fuzz: $t: running for $seconds s"
  "$bin" "${opts[@]}" "$work/corpus" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  files=$(find "$work/corpus" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $t: ${runs:-?} runs, corpus of $files inputs, nothing found"
  else
    found=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
    echo "fuzz: $t: FAILED (exit $rc) after ${runs:-?} runs; input: ${found:-none written}; log: $log"
    grep -m 5 -E 'fuzz check failed|ERROR: |runtime error|^SUMMARY' "$log" | sed 's/^/  /'
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
