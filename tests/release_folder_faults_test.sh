#!/usr/bin/env bash
# The release folder check (release_folder_test.sh) must notice each kind of
# fault, or its passing says nothing: a folder of one good artefact passes,
# and the same folder with one fault each fails.
# Usage: release_folder_faults_test.sh source-root version single-file-page dynamic-program
#        folder-with-the-package
set -u
src=$1
version=$2
page=$3
program=$4
deb=$(find "$5" -maxdepth 1 -name 'veltranox_*.deb' | head -n 1)
here=$(dirname "$0")
. "$here/missing_tool.sh"
[ -f "$page" ] || skip_missing_tool "no single-file page $page (make web builds it)"
[ -n "$deb" ] || { echo "FAIL: no package in $5"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

check() { bash "$here/release_folder_test.sh" "$work/release" "$version" "$src" >"$work/said" 2>&1; }
# gather <file=name>...: the folder afresh, with its sums.
gather() { bash "$src/tools/release-folder.sh" "$work/release" "$@" >/dev/null || exit 1; }
good="$page=veltranox-$version.html"

gather "$good"
check || { echo "FAIL: a good folder fails:"; cat "$work/said"; exit 1; }

# Each case: what is done to the good folder, and why it must fail.
cases=(
  "sed -i '1s/^./0/' SHA256SUMS|a wrong sum"
  "echo notes >notes.txt|a file SHA256SUMS does not list"
  "sed -i '1d' SHA256SUMS|a file missing from SHA256SUMS"
  "gather $good $src/README.md=veltranox-$version-extras.txt|a name of no artefact"
  "gather $good $program=veltranox-$version-linux-x86_64|a dynamic program named static"
  "gather $good $program=veltranox-$version-linux-aarch64|a program named for another CPU"
  "gather $good $deb=veltranox_${version}_arm64.deb|a package named for another architecture"
  "gather $page=veltranox-$version-web.zip|a page named as the web zip"
)
for c in "${cases[@]}"; do
  gather "$good"
  (cd "$work/release" && eval "${c%%|*}") || { echo "FAIL: cannot make the case: ${c#*|}"; status=1; continue; }
  if check; then
    echo "FAIL: the check passes a folder with ${c#*|}"
    status=1
  fi
done
[ $status -eq 0 ] && echo "release folder check: notices each of ${#cases[@]} faults"
exit $status
