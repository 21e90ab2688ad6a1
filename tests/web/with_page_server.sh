#!/usr/bin/env bash
# Serves a built web page on the loopback address for as long as a command
# runs, with the page's address in VX_URL. Usage: with_page_server.sh DIR CMD...
set -euo pipefail
web_dir=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
node "$root/tools/serve-web.js" "$web_dir" 0 >"$scratch/address" 2>"$scratch/server.log" &
server=$!
for _ in $(seq 200); do
  [ -s "$scratch/address" ] && break
  sleep 0.05
done
VX_URL=$(head -n 1 "$scratch/address")
if [ -z "$VX_URL" ]; then
  cat "$scratch/server.log" >&2
  echo "with_page_server: the page server did not start" >&2
  exit 1
fi
export VX_URL
"$@"
