#!/usr/bin/env bash
# Two builds of the committed tree give the same bytes. HEAD is cloned into
# two folders of different names and depths and built in one, then in the
# other: later (its files dated later), with another umask, time zone and
# locale. Then every artefact of the two is compared byte for byte; where two
# differ, the first differing file is named with the offset of its first
# difference, looked for inside a package or zip where there is one.
#   native   the program, the source tarball, the Debian package and the
#            static program
#   web      the web folder, its zip and the single-file page
#   windows  the .exe and its zip
#   release  `make release`: every artefact for every architecture (slow;
#            `make reproducible`)
# The artefacts of the release among them make a release folder in each
# build, checked by release_folder_test.sh (the whole release: complete).
# Usage: reproducible_test.sh source-root scratch-folder jobs what...
set -u
# The outer make's settings would reach the builds below through MAKEFLAGS
# and the environment (dist_test.sh says more): each tree builds with its
# defaults.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES
unset BUILD CMAKE_FLAGS WEB_BUILD WEB_CMAKE_FLAGS WIN_BUILD WIN_CMAKE_FLAGS CROSS_PREFIX CROSS_FLAGS
unset STATIC_BUILD RELEASE_DIR REPRO_DIR SOURCE_DATE_EPOCH
src=$(realpath "$1")
scratch=$(realpath -m "$2")
jobs=$3
shift 3
what=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/missing_tool.sh"
need_tools git cmp unzip dpkg-deb
if ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIP: the source is no git checkout (a tarball's own tree), so there is no commit to build twice"
  exit 77
fi
version=$(git -C "$src" show HEAD:CMakeLists.txt | sed -n 's/^project.veltranox VERSION \([0-9.]*\).*/\1/p')
fail() { echo "FAIL: $*"; exit 1; }
wants() { [[ " ${what[*]} " == *" $1 "* ]]; }

rm -rf "$scratch"
mkdir -p "$scratch"
commit=$(git -C "$src" rev-parse HEAD)
first=$scratch/a/veltranox
second=$scratch/b/a-longer/folder-name/veltranox
# A clone of the commit, its files dated now (git writes them so).
clone() {
  mkdir -p "$(dirname "$1")"
  git clone -q --no-checkout "$src" "$1" && git -C "$1" checkout -q --detach "$commit" ||
    fail "cannot clone $commit into $1"
}

# build <tree> <out>: builds what is asked in the tree, then copies each
# artefact into <out>, and those of the release into <out>/release.
build() {
  local tree=$1 out=$2 log=$2.log
  local artefacts=()
  mkdir -p "$out"
  run() {
    local start=$SECONDS
    make -C "$tree" --no-print-directory JOBS="$jobs" "$@" >>"$log" 2>&1 ||
      fail "make $* in $tree failed:"$'\n'"$(tail -n 30 "$log")"
    echo "== make $*: $((SECONDS - start)) s" >>"$log"
  }
  if wants native; then
    run dist
    run package CMAKE_FLAGS=-DVELTRANOX_TESTS=OFF
    run static CMAKE_FLAGS=-DVELTRANOX_TESTS=OFF
    cp "$tree/build/veltranox" "$out/program"
    cp "$tree/build-static/veltranox" "$out/static-program"
    artefacts+=("$tree/build/veltranox-$version.tar.gz" "$tree"/build/veltranox_"$version"_*.deb
      "$tree"/build-static/veltranox-"$version"-linux-*)
  fi
  if wants web; then
    run package-web
    mkdir -p "$out/web"
    (cd "$tree/build-web" && cp -r --parents index.html page.css page.js keymap.js manifest.webmanifest \
      veltranox.js veltranox.wasm sw.js LICENSE icons "$out/web/") || fail "the web folder lacks files"
    artefacts+=("$tree/build-web/veltranox-$version-web.zip" "$tree/build-web/veltranox.html=veltranox-$version.html")
  fi
  if wants windows; then
    run package-windows WIN_CMAKE_FLAGS=-DVELTRANOX_TESTS=OFF
    cp "$tree/build-windows/veltranox.exe" "$tree/build-windows/veltranox.debug" "$out/"
    artefacts+=("$tree/build-windows/veltranox-$version-windows-x64.zip")
  fi
  if wants release; then
    run release
    cp "$tree/build/veltranox" "$out/program"
    cp -r "$tree/build/release" "$out/release"
  else
    bash "$src/tools/release-folder.sh" "$out/release" "${artefacts[@]}" >>"$log" ||
      fail "gathering the release folder failed"
  fi
}

# Unpacks a package or zip into a folder, for a look inside.
unpack() {
  mkdir -p "$2"
  case "$1" in
    *.deb) dpkg-deb -R "$1" "$2" ;;
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *) return 1 ;;
  esac
}

# Prints the first difference of two folders, looking inside a package or
# zip that differs; silent when they are the same.
first_difference() {
  local a=$1 b=$2 name
  local names
  # The sums last: where an artefact differs, it is the one to look into.
  names=$( (cd "$a" && find . -type f) ; (cd "$b" && find . -type f) )
  names=$(sort -u <<<"$names" | grep -v '/SHA256SUMS$'; sort -u <<<"$names" | grep '/SHA256SUMS$')
  for name in $names; do
    name=${name#./}
    if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
      echo "$name is in one build only"
      return
    fi
    local at
    at=$(cmp "$a/$name" "$b/$name" 2>&1) && continue
    echo "$name differs: ${at#* differ: }"
    local inside=$scratch/inside/$name
    if unpack "$a/$name" "$inside/a" 2>/dev/null && unpack "$b/$name" "$inside/b" 2>/dev/null; then
      first_difference "$inside/a" "$inside/b" | sed "s|^|  in $name: |"
    fi
    return
  done
}

clone "$first"
build "$first" "$scratch/out-a"
(
  clone "$second"
  umask 0002
  export TZ=Pacific/Chatham LC_ALL=C LANG=C
  build "$second" "$scratch/out-b"
) || exit 1
difference=$(first_difference "$scratch/out-a" "$scratch/out-b")
[ -z "$difference" ] || fail "two builds of one commit differ:"$'\n'"$difference"
if [ -d "$scratch/out-a/release" ]; then
  check=()
  wants release && check=(complete)
  bash "$here/release_folder_test.sh" "$scratch/out-a/release" "$version" "$first" "${check[@]}" ||
    fail "the release folder is not what it should be"
fi
echo "reproducible: $(cd "$scratch/out-a" && find . -type f | wc -l) files the same from two builds (${what[*]})"
rm -rf "$scratch"
