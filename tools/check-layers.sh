#!/usr/bin/env bash
# Checks who may include whom: the numbers (console/numbers/) know nothing
# but themselves, the console core knows no operating system and nothing
# above it, the field input knows nothing of the calculator, the drivetrain
# chain knows the numbers, the calculator's solver (and its state) and
# itself, the chart knows the numbers, the solver, the drivetrain chain and
# itself, the command line knows the core, the calculator, the drivetrain
# chain and the chart and no operating system, the web page's backend may
# draw the chart from the calculator's values, a
# backend knows the core and the VT protocol but no other backend, and no
# product code reaches into tests/, bench/ or fuzz/.
# Usage: check-layers.sh [source-root]. Prints each breach and fails if any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# Folder of a file -> the project folders (or single files) its includes may name.
allowed_for() {
  case "$1" in
    console/numbers/*) echo "console/numbers" ;;
    console/*) echo "console" ;;
    input5/*) echo "console input5" ;;
    calc/*) echo "console input5 calc" ;;
    drivetrain/*) echo "console/numbers calc/solver.h calc/calc_state.h drivetrain" ;;
    chart/*) echo "console/numbers calc/solver.h calc/calc_state.h drivetrain chart" ;;
    cli/*) echo "console calc drivetrain chart cli" ;;
    backends/vt/*) echo "console backends/vt" ;;
    backends/web/*) echo "console backends/vt backends/web calc drivetrain chart" ;;
    backends/*/*)
      local own=${1#backends/}
      echo "console backends/vt backends/${own%%/*}"
      ;;
    main.cpp) echo "console input5 calc drivetrain chart cli backends" ;;
    *) echo "" ;;
  esac
}

# System headers that belong to an operating system, not to the language.
os_header='^(unistd\.h|termios\.h|poll\.h|signal\.h|csignal|fcntl\.h|sys/.*|windows\.h|conio\.h|emscripten.*|pthread\.h|dlfcn\.h|pty\.h|util\.h)$'

breaches=0
breach() {
  echo "layering: $1" >&2
  breaches=$((breaches + 1))
}

while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  while IFS= read -r line; do
    lineno=${line%%:*}
    inc=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
    if [[ $line == *'<'* ]]; then
      # The core, the field input, the calculator and the VT protocol
      # build for every platform.
      case "$file" in
        console/* | input5/* | calc/* | drivetrain/* | chart/* | cli/* | backends/vt/*)
          if [[ $inc =~ $os_header ]]; then
            breach "$file:$lineno includes <$inc>, an operating-system header"
          fi
          ;;
      esac
      continue
    fi
    top=${inc%%/*}
    case "$top" in
      tests | bench | fuzz)
        breach "$file:$lineno includes \"$inc\": product code never includes $top/"
        continue
        ;;
    esac
    ok=0
    for prefix in $allowed; do
      [[ $inc == "$prefix"/* || $inc == "$prefix" ]] && ok=1
    done
    [ $ok -eq 1 ] || breach "$file:$lineno includes \"$inc\", a layer it may not use"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find console input5 calc drivetrain chart cli backends main.cpp -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) 2>/dev/null | sort)

if [ "$breaches" -gt 0 ]; then
  echo "layering: $breaches include(s) break the layers" >&2
  exit 1
fi
echo "layering: every include keeps to its layer"
