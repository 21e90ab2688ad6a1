#!/usr/bin/env bash
# Puts each checked-in fault (tests/mutants/*.txt) into a copy of the tree,
# one at a time, builds it and runs the unit tests: a fault that every test
# lets through is reported as a survivor. On demand (make mutants), not in CI.
#
# A fault file holds blocks of this form; `-` is one line's exact text (it
# must occur exactly once in the file named), `+` what it becomes:
#
#   @@ a shift takes the engine speed in the same gear, not the next
#   file: drivetrain/gear_table.cpp
#   - const double after = rpm_in_gear(gear + 1, speed);
#   + const double after = rpm_in_gear(gear, speed);
#
# Usage: mutants.sh [source-root] [filter: part of a fault's name or file]. Exit status 1 if a fault
# survives or cannot be applied.
set -uo pipefail
src=$(cd "${1:-$(dirname "$0")/..}" && pwd)
filter=${2:-}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
tests=${MUTANT_TESTS:-"ctest -L unit --no-tests=error -j $jobs --timeout 60"}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/src
mkdir -p "$copy"
(cd "$src" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$copy")
build=$scratch/build
log=$scratch/log

run_tests() {
  cmake --build "$build" -j "$jobs" >"$log" 2>&1 || return 2
  (cd "$build" && bash -c "$tests") >>"$log" 2>&1
}

echo "mutants: building the unchanged tree"
cmake -S "$copy" -B "$build" >"$log" 2>&1 || { cat "$log"; exit 2; }
if ! run_tests; then
  echo "mutants: the unchanged tree does not pass its tests; nothing to learn" >&2
  tail -n 30 "$log" >&2
  exit 2
fi

# Reads the blocks of every fault file into parallel arrays.
names=() files=() olds=() news=()
for list in "$copy"/tests/mutants/*.txt; do
  [ -e "$list" ] || continue
  name="" file="" old="" new=""
  flush() {
    if [ -n "$name" ]; then
      names+=("$name") files+=("$file") olds+=("$old") news+=("$new")
    fi
  }
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
      "@@ "*) flush; name=${line#@@ } file="" old="" new="" ;;
      "file: "*) file=${line#file: } ;;
      "- "*) old=${line#- } ;;
      "+ "*) new=${line#+ } ;;
      "+") new="" ;;
    esac
  done <"$list"
  flush
done

survived=0 caught=0 broken=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  [ -z "$filter" ] || [[ $name == *"$filter"* || ${files[$i]} == *"$filter"* ]] || continue
  target=$copy/${files[$i]}
  if [ ! -f "$target" ]; then
    echo "BROKEN   $name: no file ${files[$i]}"
    broken=$((broken + 1))
    continue
  fi
  count=$(grep -cF -- "${olds[$i]}" "$target" || true)
  if [ "$count" -ne 1 ]; then
    echo "BROKEN   $name: the line occurs $count times in ${files[$i]}"
    broken=$((broken + 1))
    continue
  fi
  cp "$target" "$scratch/original"
  OLD=${olds[$i]} NEW=${news[$i]} perl -0pi -e 's/\Q$ENV{OLD}\E/$ENV{NEW}/' "$target"
  run_tests
  status=$?
  cp "$scratch/original" "$target"
  case $status in
    0) echo "SURVIVED $name"; survived=$((survived + 1)) ;;
    2) echo "BROKEN   $name: does not build"; broken=$((broken + 1)) ;;
    *) echo "caught   $name"; caught=$((caught + 1)) ;;
  esac
done
echo "mutants: $caught caught, $survived survived, $broken could not be applied"
[ $survived -eq 0 ] && [ $broken -eq 0 ]
