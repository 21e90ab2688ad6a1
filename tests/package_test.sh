#!/usr/bin/env bash
# Builds the Debian package with cpack as `make package` does, checks its
# control fields and contents, and unpacks it with dpkg -x into scratch/root
# for the tests that run the packaged program.
# Usage: package_test.sh build-dir scratch-dir project-version path/to/veltranox.1 (as built) [arch]
# (arch: the Debian architecture of a cross build; this machine's by default)
set -u
build=$1
scratch=$2
version=$3
page=$4
arch=${5:-$(dpkg --print-architecture)}
export LC_ALL=C.UTF-8
for tool in cpack dpkg-deb dpkg-shlibdeps man readelf; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/install-deps.sh test)"; exit 1; }
done
rm -rf "$scratch"
mkdir -p "$scratch"
status=0
fail() { echo "FAIL: $*"; status=1; }

# Into a directory of its own, so that a `make package` in the build
# directory is neither disturbed nor taken for this build's output.
# With a deadline of its own, inside the test's, so that a hang still shows its log.
if ! (cd "$build" && umask 022 && timeout 240 cpack -G DEB --config CPackConfig.cmake -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
  echo "FAIL: cpack failed or took more than 240 s:"
  cat "$scratch/cpack.log"
  exit 1
fi
shopt -s nullglob
debs=("$scratch"/out/veltranox_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: want one veltranox_${version}_*.deb, found:"; ls "$scratch/out"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = veltranox ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), want $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), want $arch"
case "$(field Section)" in utils | math) ;; *) fail "Section: $(field Section)" ;; esac
case "$(field Maintainer)" in *" <"*"@example.org>") ;; *) fail "Maintainer: $(field Maintainer)" ;; esac
[ -n "$(field Description)" ] || fail "no Description"
# Depends comes from dpkg-shlibdeps: without it the package would claim to
# need nothing, yet the program links the C and C++ libraries.
depends=$(field Depends)
case "$depends" in *"libc6 (>="*) ;; *) fail "Depends lacks libc6 (shlibdeps not run?): '$depends'" ;; esac
case "$depends" in *"libstdc++6 (>="*) ;; *) fail "Depends lacks libstdc++6: '$depends'" ;; esac

# Exactly these files, owned by root: the program, its manual page, its shell
# completions, the menu entry with its icons and AppStream metadata, the
# copyright and changelog.
want=$(
  printf './usr/%s\n' bin/veltranox share/man/man1/veltranox.1.gz share/applications/veltranox.desktop \
    share/bash-completion/completions/veltranox share/zsh/vendor-completions/_veltranox \
    share/fish/vendor_completions.d/veltranox.fish \
    share/metainfo/org.example.veltranox.metainfo.xml share/icons/hicolor/scalable/apps/veltranox.svg \
    share/doc/veltranox/copyright share/doc/veltranox/changelog.gz
  for size in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x$size/apps/veltranox.png"; done
)
want=$(sort <<<"$want")
got=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$got" = "$want" ] || fail "package files differ; want:"$'\n'"$want"$'\n'"got:"$'\n'"$got"
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "owners in the package: $owners"

root="$scratch/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x failed"; exit 1; }
bin="$root/usr/bin/veltranox"
man1="$root/usr/share/man/man1/veltranox.1.gz"
[ -x "$bin" ] || fail "usr/bin/veltranox is missing or not executable"
[ "$(stat -c %a "$bin")" = 755 ] || fail "usr/bin/veltranox has mode $(stat -c %a "$bin")"
if readelf -S "$bin" | grep -q '\.debug_'; then fail "usr/bin/veltranox is not stripped"; fi
if [ -f "$man1" ]; then
  zcat "$man1" | cmp -s - "$page" || fail "the packaged manual page is not the one built ($page)"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$man1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about the packaged page: $warnings"
else
  fail "usr/share/man/man1/veltranox.1.gz is missing"
fi
# The menu entry and the AppStream metadata as shipped pass the desktop's own
# validators (appstreamcli at its most pedantic).
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh test)"
done
desktop="$root/usr/share/applications/veltranox.desktop"
metainfo="$root/usr/share/metainfo/org.example.veltranox.metainfo.xml"
if [ -f "$desktop" ] && command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
if [ -f "$metainfo" ] && command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli: $out"
fi
# The changelog: the newest entry is this version, as Debian's own parser
# reads it from the packaged file.
changelog="$root/usr/share/doc/veltranox/changelog.gz"
if [ -f "$changelog" ]; then
  top=$(zcat "$changelog" | dpkg-parsechangelog -l- -SVersion 2>&1)
  [ "$top" = "$version" ] || fail "the packaged changelog's newest entry is $top, want $version"
fi
# The md5sums must describe the files as shipped (after gzip, after strip).
mkdir -p "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
(cd "$root" && md5sum --quiet -c "$scratch/control/md5sums") || fail "md5sums do not match the files"

# The packaged program answers on the command line with no terminal, from
# a pipe; another CPU's runs under qemu-user with the target's libraries.
run=()
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  case "$arch" in arm64) cpu=aarch64 ;; armhf) cpu=arm ;; ppc64el) cpu=ppc64le ;; *) cpu=$arch ;; esac
  run=("qemu-$cpu")
fi
got=$("${run[@]}" "$bin" --version </dev/null 2>&1 | cat)
[ "$got" = "veltranox $version" ] || fail "--version without a terminal: $got"
got=$(printf '' | "${run[@]}" "$bin" --axle 3.23 --rpm 2500 --tire 29 2>&1 | cat)
[ "$got" = 66.77631352724842 ] || fail "the packaged program's command line from a pipe: $got"

[ $status -eq 0 ] && echo "package $deb is built and unpacked in $root"
exit $status
