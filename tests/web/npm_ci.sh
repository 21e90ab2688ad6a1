#!/usr/bin/env bash
# Installs puppeteer-core from the npm registry, as package-lock.json pins it,
# when node_modules lacks it. It drives the system's Chromium; no browser is
# downloaded.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$here/node_modules/puppeteer-core/package.json" ] && exit 0
# Two test runs at once must not install over each other.
exec 9>"${TMPDIR:-/tmp}/veltranox-web-npm.lock"
flock 9
[ -f "$here/node_modules/puppeteer-core/package.json" ] && exit 0
cd "$here"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
