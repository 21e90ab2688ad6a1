#!/usr/bin/env bash
# The release's metadata agrees with itself: the menu entry's fields, the
# licence, and the versions and dates that CHANGELOG.md, the AppStream
# releases and the Debian changelog made from it list, newest first,
# starting with the project version. (The package test runs the desktop's
# validators on the files as shipped.)
# Usage: release_metadata_test.sh source-root build-dir project-version
set -u
export LC_ALL=C
src=$1
build=$2
version=$3
status=0
fail() { echo "FAIL: $*"; status=1; }
. "$(dirname "$0")/missing_tool.sh"
need_tools dpkg-parsechangelog

desktop=$src/packaging/veltranox.desktop
for line in Type=Application Exec=veltranox Icon=veltranox Terminal=true; do
  grep -qx "$line" "$desktop" || fail "the menu entry lacks $line"
done
categories=$(sed -n 's/^Categories=//p' "$desktop")
for c in Utility Calculator; do
  [[ ";$categories" == *";$c;"* ]] || fail "the menu entry's categories lack $c: $categories"
done

metainfo=$src/packaging/org.example.veltranox.metainfo.xml
grep -q "<launchable type=\"desktop-id\">veltranox.desktop</launchable>" "$metainfo" ||
  fail "the AppStream file does not launch veltranox.desktop"

[ "$(head -n 1 "$src/LICENSE")" = "MIT License" ] || fail "LICENSE is not the MIT licence"
grep -qx "Copyright (c) [0-9]* the Veltranox developers" "$src/LICENSE" ||
  fail "LICENSE does not name the Veltranox developers"

# "version date" pairs, newest first, from each source.
changelog=$(sed -n 's/^## \([0-9.]*\) - \([0-9-]*\)$/\1 \2/p' "$src/CHANGELOG.md")
appstream=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
[ "${changelog%% *}" = "$version" ] ||
  fail "CHANGELOG.md's newest section is ${changelog%% *}, the project version is $version"
[ "$appstream" = "$changelog" ] ||
  fail "AppStream releases differ from CHANGELOG.md:"$'\n'"$appstream"$'\n'"vs"$'\n'"$changelog"
sorted=$(sort -r -k2 <<<"$changelog")
[ "$sorted" = "$changelog" ] || fail "CHANGELOG.md is not newest first"

debian=$build/release-docs/changelog
if [ -f "$debian" ]; then
  parsed=$(dpkg-parsechangelog -l "$debian" --format rfc822 --all 2>&1 | sed -n 's/^Version: //p' | tr '\n' ' ')
  want=$(cut -d' ' -f1 <<<"$changelog" | tr '\n' ' ')
  [ "$parsed" = "$want" ] || fail "the Debian changelog has versions '$parsed', want '$want'"
  while read -r v d; do
    grep -q "^ -- .*  [A-Z][a-z][a-z], $(date -u -d "$d" '+%d %b %Y') 00:00:00 +0000$" "$debian" ||
      fail "no Debian changelog trailer dated $d"
  done <<<"$changelog"
  width=$(grep -v '^ -- ' "$debian" | wc -L)
  [ "$width" -le 80 ] || fail "the Debian changelog has lines of $width columns"
else
  fail "no Debian changelog in $build/release-docs"
fi
[ $status -eq 0 ] && echo "release metadata: version $version, $(wc -l <<<"$changelog") releases"
exit $status
