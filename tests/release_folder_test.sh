#!/usr/bin/env bash
# The release folder (`make release`): SHA256SUMS lists every other file in
# it, once, with the sum `sha256sum -c` finds right; every file has one of
# the release's names, and is what its name says:
#   veltranox-V.tar.gz             the source, all under veltranox-V/, of version V
#   veltranox_V_ARCH.deb           a package of version V for ARCH, its program
#                                  built for that architecture's CPU
#   veltranox-V-linux-CPU          a static program for CPU (no loader, no library)
#   veltranox-V-windows-x64.zip    the program for 64-bit Windows with its texts
#   veltranox-V-web.zip            the site, with every file its service worker keeps
#   veltranox-V.html               the single-file page
# The CPU of a program is read from its ELF or PE header. "complete" also
# wants every artefact: the static program of each CPU and the package of
# each architecture that cmake/toolchains/ names (a package only where
# Debian 12 has the architecture), and this machine's.
# Usage: release_folder_test.sh folder version source-root [complete]
set -u
export LC_ALL=C
folder=$1
version=$2
src=$3
complete=${4-}
here=$(dirname "$0")
. "$here/missing_tool.sh"
need_tools sha256sum readelf dpkg-deb unzip
status=0
fail() { echo "FAIL: $*"; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian architecture and release CPU of this machine and of each toolchain
# file: "deb-arch cpu has-package" lines.
architectures() {
  echo "$(dpkg --print-architecture) $(uname -m) yes"
  local f
  for f in "$src"/cmake/toolchains/*.cmake; do
    local arch cpu package=yes
    arch=$(sed -n 's/^set(VELTRANOX_DEB_ARCH \(.*\))$/\1/p' "$f")
    [ -n "$arch" ] || continue
    cpu=$(sed -n 's/^set(VX_RELEASE_CPU \(.*\))$/\1/p' "$f")
    [ -n "$cpu" ] || cpu=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR \(.*\))$/\1/p' "$f")
    grep -qx 'set(VX_MULTIARCH OFF)' "$f" && package=no
    echo "$arch $cpu $package"
  done
}
arches=$(architectures)
cpu_of_arch() { awk -v a="$1" '$1 == a { print $2 }' <<<"$arches"; }

# fact <facts line> <name>: the value of one name=value fact.
fact() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

# The sums: every file but SHA256SUMS listed once, and right.
[ -f "$folder/SHA256SUMS" ] || { echo "FAIL: no SHA256SUMS in $folder"; exit 1; }
listed=$(sed -E 's/^[0-9a-f]{64}  //' "$folder/SHA256SUMS" | sort)
present=$(cd "$folder" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort)
[ "$listed" = "$present" ] ||
  fail "SHA256SUMS does not list the folder's files:"$'\n'"$(diff <(echo "$listed") <(echo "$present"))"
[ "$(grep -cvE '^[0-9a-f]{64}  [^ /]+$' "$folder/SHA256SUMS")" -eq 0 ] || fail "SHA256SUMS has lines of another form"
(cd "$folder" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c finds sums wrong"

# Each file by its name.
while read -r name; do
  [ -n "$name" ] || continue
  f=$folder/$name
  case "$name" in
    "veltranox-$version.tar.gz")
      top=veltranox-$version
      outside=$(tar -tzf "$f" | grep -v "^$top/")
      [ -z "$outside" ] || fail "$name has entries outside $top/: $(head -n 3 <<<"$outside")"
      tar -xOzf "$f" "$top/CMakeLists.txt" | grep -q "^project(veltranox VERSION $version " ||
        fail "$name is not the source of version $version"
      ;;
    "veltranox_${version}_"*.deb)
      arch=${name#"veltranox_${version}_"}
      arch=${arch%.deb}
      for want in "Package veltranox" "Version $version" "Architecture $arch"; do
        [ "$(dpkg-deb -f "$f" "${want%% *}")" = "${want#* }" ] || fail "$name: ${want%% *} is not ${want#* }"
      done
      dpkg-deb --fsys-tarfile "$f" | tar -xO ./usr/bin/veltranox >"$work/program" 2>/dev/null ||
        fail "$name holds no usr/bin/veltranox"
      facts=$(bash "$here/elf_facts.sh" "$work/program")
      cpu=$(cpu_of_arch "$arch")
      [ -n "$cpu" ] || fail "$name: $arch is no architecture of the release"
      [ "$(fact "$facts" cpu)" = "$cpu" ] || fail "$name: its program is for $(fact "$facts" cpu), not $cpu"
      ;;
    "veltranox-$version-linux-"*)
      cpu=${name#"veltranox-$version-linux-"}
      facts=$(bash "$here/elf_facts.sh" "$f") || { fail "$name is no ELF program"; continue; }
      grep -qw "$cpu" <<<"$(cut -d' ' -f2 <<<"$arches")" || fail "$name: $cpu is no CPU of the release"
      [ "$(fact "$facts" cpu)" = "$cpu" ] || fail "$name is for $(fact "$facts" cpu)"
      [ "$(fact "$facts" interp)/$(fact "$facts" needed)" = no/0 ] ||
        fail "$name is not static: $facts"
      ;;
    "veltranox-$version-windows-x64.zip")
      top=veltranox-$version-windows-x64
      entries=$(unzip -Z1 "$f" | sort)
      want=$(printf "$top/%s\n" LICENSE.txt README.txt veltranox-manual.txt veltranox.exe | sort)
      [ "$entries" = "$want" ] || fail "$name holds:"$'\n'"$entries"
      unzip -p "$f" "$top/veltranox.exe" >"$work/program.exe"
      facts=$(bash "$here/pe_header.sh" "$work/program.exe") || { fail "$name: veltranox.exe is no PE program"; continue; }
      [ "$(fact "$facts" machine)" = x86-64 ] || fail "$name: veltranox.exe is for $(fact "$facts" machine)"
      ;;
    "veltranox-$version-web.zip")
      top=veltranox-$version-web
      entries=$(unzip -Z1 "$f")
      outside=$(grep -v "^$top/" <<<"$entries")
      [ -z "$outside" ] || fail "$name has entries outside $top/: $(head -n 3 <<<"$outside")"
      kept=$(unzip -p "$f" "$top/sw.js" 2>/dev/null | sed -n 's/^const FILES = \[\(.*\)\];$/\1/p' |
        tr ',' '\n' | tr -d ' "' | grep -vx '\./')
      [ -n "$kept" ] || fail "$name has no service worker that names the site's files"
      for file in $kept; do
        grep -qx "$top/$file" <<<"$entries" || fail "$name lacks $file, which its service worker keeps"
      done
      [ "$(unzip -p "$f" "$top/veltranox.wasm" 2>/dev/null | head -c 4 | od -An -tx1 | tr -d ' ')" = 0061736d ] ||
        fail "$name: veltranox.wasm is no WebAssembly"
      ;;
    "veltranox-$version.html")
      head -n 1 "$f" | grep -qix '<!doctype html>' || fail "$name is no HTML page"
      grep -q '<html [^>]*data-single-file' "$f" || fail "$name is not the single-file page"
      ;;
    *) fail "$name is no artefact of release $version" ;;
  esac
done <<<"$present"

if [ "$complete" = complete ]; then
  want=("veltranox-$version.tar.gz" "veltranox-$version-windows-x64.zip" "veltranox-$version-web.zip"
    "veltranox-$version.html")
  while read -r arch cpu package; do
    want+=("veltranox-$version-linux-$cpu")
    [ "$package" = yes ] && want+=("veltranox_${version}_$arch.deb")
  done <<<"$arches"
  for name in "${want[@]}"; do
    grep -qxF "$name" <<<"$present" || fail "the release lacks $name"
  done
fi
[ $status -eq 0 ] && echo "release folder $folder: $(wc -l <<<"$present") artefacts of $version${complete:+, all of them}"
exit $status
