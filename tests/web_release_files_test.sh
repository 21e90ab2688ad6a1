#!/usr/bin/env bash
# The web build folder carries the icons the page, its manifest and its
# service worker name, and the licence, as the source has them; the
# single-file page carries the licence too.
# Usage: web_release_files_test.sh web-build-dir source-root
set -u
web=$1
src=$2
. "$(dirname "$0")/missing_tool.sh"
[ -f "$web/index.html" ] || skip_missing_tool "no web page in $web (make web builds it)"
status=0
for f in veltranox.svg veltranox-192.png veltranox-512.png; do
  cmp -s "$web/icons/$f" "$src/packaging/icons/$f" || { echo "FAIL: icons/$f is missing or stale"; status=1; }
done
cmp -s "$web/LICENSE" "$src/LICENSE" || { echo "FAIL: LICENSE is missing or stale"; status=1; }
# The single-file page goes about alone: it carries the licence as a comment.
first_line=$(head -n 1 "$src/LICENSE")
grep -qxF "$first_line" "$web/veltranox.html" || { echo "FAIL: veltranox.html carries no licence"; status=1; }
[ $status -eq 0 ] && echo "web folder: the icons and the licence"
exit $status
