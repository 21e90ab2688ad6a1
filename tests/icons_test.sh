#!/usr/bin/env bash
# The committed icon files are what the generator writes today, byte for
# byte (after a change to the drawing, `make icons` writes them again); its
# PNG files decode, with node's zlib, to the pixels it drew; and the .ico
# holds the sizes Windows asks for, as icotool reads it.
# Usage: icons_test.sh committed-folder [emulator] path/to/make_icons
# (built for another CPU, the generator runs under the emulator: every CPU
# must write the same bytes)
set -u
committed=$1
generator=("${@:2}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
. "$(dirname "$0")/missing_tool.sh"
need_tools node icotool

"${generator[@]}" --rgba "$work" || { echo "FAIL: make_icons failed"; exit 1; }
written=$(cd "$work" && ls | grep -v '\.rgba$')
[ "$written" = "$(ls "$committed")" ] ||
  fail "the generator writes other files than those committed:"$'\n'"$written"$'\n'"vs"$'\n'"$(ls "$committed")"
for f in $written; do
  cmp -s "$work/$f" "$committed/$f" || fail "$f differs from what the generator writes (run make icons)"
done

node "$(dirname "$0")/icon_png_check.js" "$work"/*.png || fail "a PNG does not decode to its drawing"

sizes=$(icotool -l "$committed/veltranox.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' | tr '\n' ' ')
[ "$sizes" = "16x16 24x24 32x32 48x48 256x256 " ] || fail "veltranox.ico holds $sizes"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$committed/veltranox.svg" || fail "veltranox.svg is no SVG"
[ $status -eq 0 ] && echo "icons: $(wc -w <<<"$written") files as the generator writes them"
exit $status
