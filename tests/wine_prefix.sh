#!/usr/bin/env bash
# A wine prefix for one test run: `setup DIR` makes it afresh, `stop DIR`
# ends the wine server that runs for it (and only that one).
set -eu
action=$1
prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all
case "$action" in
  setup)
    command -v wine >/dev/null || { echo "wine is not installed (tools/install-deps.sh windows)"; exit 1; }
    [ -d "$prefix" ] && { wineserver -k 2>/dev/null || true; rm -rf "$prefix"; }
    # No window system: a console program needs none, and wineboot must not
    # wait for one.
    DISPLAY= wineboot -i >/dev/null 2>&1
    echo "wine prefix ready: $(wine --version)"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine_prefix.sh setup|stop DIR" >&2
    exit 2
    ;;
esac
