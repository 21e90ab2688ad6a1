#!/usr/bin/env bash
# Runs the browser tests of the web page: serves the page that `make web`
# built on the loopback address and drives the system's Chromium at it.
# Usage: run_browser_tests.sh WEB_DIR MODEL_SCREEN ARTIFACT_DIR
# Exit 77 (skipped) when there is no page or no Chromium to test it with.
set -euo pipefail
web_dir=$1
model=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -f "$web_dir/index.html" ] || [ ! -f "$web_dir/veltranox.wasm" ]; then
  echo "SKIP: no web page in $web_dir: 'make web' builds it ('make test' does that first)"
  exit 77
fi
if [ -z "${CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
  echo "SKIP: no Chromium: 'make test' installs Debian's chromium"
  exit 77
fi
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "SKIP: no node and npm: 'make test' installs them"
  exit 77
fi

bash "$here/npm_ci.sh"

mkdir -p "$artifacts"
VX_MODEL=$model VX_ARTIFACTS=$artifacts \
  bash "$here/with_page_server.sh" "$web_dir" node --test "$here/browser_test.js"
echo "screenshots: $artifacts"
