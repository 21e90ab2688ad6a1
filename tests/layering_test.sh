#!/usr/bin/env bash
# The layer check on the real tree, and on small trees that each break one
# rule, so that the check itself cannot pass by accident.
# Usage: layering_test.sh <source-root>
set -uo pipefail
src=$1
check=$src/tools/check-layers.sh
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

bash "$check" "$src" || fail "the source tree breaks its layers"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file | include line | should the check pass?
cases=(
  'console/a.cpp|#include "console/screen.h"|pass'
  'console/a.cpp|#include <string>|pass'
  'console/a.cpp|#include "calc/flow.h"|fail'
  'console/a.cpp|#include "input5/field_editor.h"|fail'
  'console/a.cpp|#include "backends/posix/posix_platform.h"|fail'
  'console/a.cpp|#include <unistd.h>|fail'
  'console/a.cpp|#include <windows.h>|fail'
  'input5/a.cpp|#include "calc/solver.h"|fail'
  'input5/a.cpp|#include "console/console.h"|pass'
  'calc/a.cpp|#include "backends/vt/renderer.h"|fail'
  'calc/a.cpp|#include <sys/ioctl.h>|fail'
  'backends/vt/a.cpp|#include "backends/posix/terminal_guard.h"|fail'
  'backends/vt/a.cpp|#include <termios.h>|fail'
  'backends/posix/a.cpp|#include "backends/vt/renderer.h"|pass'
  'backends/posix/a.cpp|#include <termios.h>|pass'
  'backends/posix/a.cpp|#include "calc/flow.h"|fail'
  'backends/posix/a.cpp|#include "backends/windows/console_platform.h"|fail'
  'calc/a.cpp|#include "tests/support/scripted_platform.h"|fail'
  'main.cpp|#include "bench/report.h"|fail'
  'main.cpp|#include "backends/posix/posix_platform.h"|pass'
  'backends/web/a.cpp|#include <emscripten.h>|pass'
  'backends/web/a.cpp|#include "backends/vt/key_decoder.h"|pass'
  'backends/web/a.cpp|#include "backends/posix/terminal_guard.h"|fail'
  'console/a.cpp|#include <emscripten/html5.h>|fail'
  'calc/a.cpp|#include <emscripten.h>|fail'
  'cli/a.cpp|#include "calc/solver.h"|pass'
  'cli/a.cpp|#include "drivetrain/gearing.h"|pass'
  'drivetrain/a.cpp|#include "calc/solver.h"|pass'
  'drivetrain/a.cpp|#include "console/numbers/decimal.h"|pass'
  'drivetrain/a.cpp|#include "drivetrain/gearing.h"|pass'
  'drivetrain/a.cpp|#include "console/console.h"|fail'
  'drivetrain/a.cpp|#include "calc/flow.h"|fail'
  'drivetrain/a.cpp|#include "calc/solver.cpp.h"|fail'
  'drivetrain/a.cpp|#include "cli/axis.h"|fail'
  'drivetrain/a.cpp|#include <unistd.h>|fail'
  'calc/a.cpp|#include "drivetrain/gearing.h"|fail'
  'cli/a.cpp|#include "console/numbers/number_format.h"|pass'
  'cli/a.cpp|#include "backends/posix/posix_platform.h"|fail'
  'cli/a.cpp|#include <unistd.h>|fail'
  'calc/a.cpp|#include "cli/command_line.h"|fail'
  'console/a.cpp|#include "cli/axis.h"|fail'
  'console/a.cpp|#include "console/numbers/decimal.h"|pass'
  'console/numbers/a.cpp|#include "console/numbers/extended.h"|pass'
  'console/numbers/a.cpp|#include <string>|pass'
  'console/numbers/a.cpp|#include "console/console.h"|fail'
  'console/numbers/a.cpp|#include "calc/solver.h"|fail'
  'console/numbers/a.cpp|#include <unistd.h>|fail'
  'console/numbers/a.h|#include <windows.h>|fail'
  'main.cpp|#include "cli/command_line.h"|pass'
  'chart/a.cpp|#include "drivetrain/gearing.h"|pass'
  'chart/a.cpp|#include "console/numbers/decimal.h"|pass'
  'chart/a.cpp|#include "console/console.h"|fail'
  'chart/a.cpp|#include "cli/axis.h"|fail'
  'chart/a.cpp|#include <unistd.h>|fail'
  'drivetrain/a.cpp|#include "chart/chart.h"|fail'
  'cli/a.cpp|#include "chart/chart.h"|pass'
  'backends/web/a.cpp|#include "chart/svg_chart.h"|pass'
  'backends/web/a.cpp|#include "calc/calc_state.h"|pass'
  'backends/posix/a.cpp|#include "chart/chart.h"|fail'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/tools" "$tree/$(dirname "$file")"
  cp "$check" "$tree/tools/"
  printf '%s\n' "$line" >"$tree/$file"
  if bash "$tree/tools/check-layers.sh" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || fail "$file with '$line': the check says $got, should $want"
done

[ "$failures" -eq 0 ] && echo "layering: the check holds on the tree and on each breach"
exit $((failures > 0))
