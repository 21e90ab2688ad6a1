#!/usr/bin/env bash
# Runs the browser tests of the web page in one engine: serves the page that
# `make web` built on the loopback address and drives the system's browser
# at it: the journeys (journeys/, engine_test.js).
# Usage: run_browser_tests.sh WEB_DIR MODEL_SCREEN ARTIFACT_DIR [ENGINE]
# ENGINE: chromium (the default), firefox or webkit. VX_DEPTH=session runs
# only the engine's whole session.
# Exit 77 (skipped) when there is no page, no such browser or no
# puppeteer-core to test it with; with CI=true any of those is a failure
# instead.
set -euo pipefail
web_dir=$1
model=$2
artifacts=$3
engine=${4:-chromium}
here=$(cd "$(dirname "$0")" && pwd)

. "$(dirname "$0")/../missing_tool.sh"

if [ ! -f "$web_dir/index.html" ] || [ ! -f "$web_dir/veltranox.wasm" ] ||
   [ ! -f "$web_dir/veltranox.html" ]; then
  skip_missing_tool "no web page in $web_dir: 'make web' builds it ('make test' does that first)"
fi
# The browsers come with the browser group of Debian's packages, installed
# here when one is missing (it does nothing when all are there); one run at
# a time, as the engines' tests run side by side.
(
  flock 9
  bash "$here/../../tools/install-deps.sh" browser
) 9>"${TMPDIR:-/tmp}/veltranox-browser-deps.lock" || echo "run_browser_tests: the browsers could not be installed"
case "$engine" in
  chromium)
    if [ -z "${CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
      skip_missing_tool "no Chromium: 'make test' installs Debian's chromium"
    fi
    ;;
  firefox)
    if [ -z "${FIREFOX:-}" ] && ! command -v firefox-esr >/dev/null 2>&1 &&
       ! command -v firefox >/dev/null 2>&1; then
      skip_missing_tool "no Firefox: 'make test' installs Debian's firefox-esr"
    fi
    ;;
  webkit)
    need_tools WebKitWebDriver Xvfb
    if [ -z "${WEBKIT_MINIBROWSER:-}" ] && ! compgen -G "/usr/lib/*/webkit2gtk-4.1/MiniBrowser" >/dev/null; then
      skip_missing_tool "no MiniBrowser: 'make test' installs Debian's webkit2gtk-driver"
    fi
    ;;
  *)
    echo "run_browser_tests: no engine '$engine' (chromium, firefox or webkit)" >&2
    exit 2
    ;;
esac
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  skip_missing_tool "no node and npm: 'make test' installs them"
fi
bash "$here/npm_ci.sh" || skip_missing_tool "puppeteer-core could not be installed from the npm registry"

mkdir -p "$artifacts"
VX_ENGINE=$engine VX_MODEL=$model VX_ARTIFACTS=$artifacts VX_WEB_DIR=$(cd "$web_dir" && pwd) \
  bash "$here/with_page_server.sh" "$web_dir" node --test "$here/engine_test.js"
echo "screenshots: $artifacts"
