#!/usr/bin/env bash
# Runs the browser tests of the web page: serves the page that `make web`
# built on the loopback address and drives the system's Chromium at it.
# Usage: run_browser_tests.sh WEB_DIR MODEL_SCREEN ARTIFACT_DIR
# Exit 77 (skipped) when there is no page, no Chromium or no puppeteer-core
# to test it with; with CI=true any of those is a failure instead.
set -euo pipefail
web_dir=$1
model=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$(dirname "$0")/../missing_tool.sh"

if [ ! -f "$web_dir/index.html" ] || [ ! -f "$web_dir/veltranox.wasm" ] ||
   [ ! -f "$web_dir/veltranox.html" ]; then
  skip_missing_tool "no web page in $web_dir: 'make web' builds it ('make test' does that first)"
fi
if [ -z "${CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
  skip_missing_tool "no Chromium: 'make test' installs Debian's chromium"
fi
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  skip_missing_tool "no node and npm: 'make test' installs them"
fi
bash "$here/npm_ci.sh" || skip_missing_tool "puppeteer-core could not be installed from the npm registry"

mkdir -p "$artifacts"
VX_MODEL=$model VX_ARTIFACTS=$artifacts VX_WEB_DIR=$(cd "$web_dir" && pwd) \
  bash "$here/with_page_server.sh" "$web_dir" node --test \
  "$here/browser_test.js" "$here/lasting_test.js" "$here/phone_test.js" \
  "$here/screen_reader_test.js" "$here/offline_test.js"
echo "screenshots: $artifacts"
