#!/usr/bin/env bash
# Installs the Debian packages that a build or test needs and that this
# machine lacks. Usage: install-deps.sh build|test|bench|fuzz|web|browser|windows|terminals|cross-ARCH ...
# (ARCH: an architecture with a toolchain file, cmake/toolchains/ARCH.cmake,
# whose compilers' triplet this reads from there). Installs nothing that is
# already there; without root or sudo it names the packages to install and
# fails. A package named pkg:ARCH comes from Debian's multiarch: the
# architecture is added to dpkg first.
set -euo pipefail

want=()
for group in "$@"; do
  case "$group" in
    build) want+=(cmake g++ make pkg-config) ;;
    # The tests build the page too and run it in a browser (web, browser);
    # xvfb, xterm, xdotool, imagemagick (import), a monospace font and
    # ncurses-term (xterm-direct): the run in a real graphical terminal;
    # lintian, devscripts (hardening-check), desktop-file-utils, appstream
    # and icoutils check the release's package, program, menu entry, metadata
    # and icon; git makes the source tarball and the clones built twice for
    # the reproducibility test, whose release folder unzip looks into.
    test) want+=(cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev tmux screen dpkg-dev groff-base man-db
                 emscripten node-acorn chromium
                 xvfb xterm xdotool imagemagick fonts-dejavu-core ncurses-term
                 lintian devscripts desktop-file-utils appstream icoutils git unzip) ;;
    bench) want+=(libncurses-dev libvterm-dev strace time) ;;
    # Terminals tried by hand under Xvfb (README, terminal table); no test
    # needs them.
    terminals) want+=(xvfb xdotool imagemagick xterm rxvt-unicode stterm pterm lxterminal xfce4-terminal gnome-terminal tilix konsole mlterm screen ncurses-term) ;;
    fuzz) want+=(clang libclang-rt-14-dev llvm) ;;  # llvm: llvm-symbolizer for the stacks
    # The Windows build: the mingw-w64 cross compiler, GoogleTest's sources to
    # build with it, wine to run the tests, tmux for the end-to-end session and
    # groff for the manual as text, icoutils (wrestool) to read the .exe's
    # icon and version resources; xvfb, xdotool and imagemagick for the
    # session in wine's console window, driven and read from screenshots;
    # zip and unzip for its package.
    windows) want+=(cmake make g++-mingw-w64-x86-64 googletest wine wine64 tmux groff-base icoutils
                    xvfb xdotool imagemagick zip unzip) ;;
    # The page: emscripten compiles it; its JavaScript tools need acorn
    # from node-acorn (NODE_PATH names the folder); zip packs the site.
    web) want+=(cmake make emscripten node-acorn zip) ;;
    # The page in a browser (its tests and benchmark): headless Chromium.
    browser) want+=(chromium) ;;
    # Another CPU: its cross compiler, qemu-user to run what it builds, the
    # GoogleTest sources to build for it, the host tools the suite uses, and
    # the target's libvterm (static) and C++ runtime (for the package's
    # dependencies and its run). An architecture Debian 12 has no archive of
    # (riscv64; VX_MULTIARCH OFF in its toolchain file) gets its libvterm
    # from Debian's source package, which needs deb-src.
    cross-*)
      arch=${group#cross-}
      toolchain=$(dirname "$0")/../cmake/toolchains/$arch.cmake
      triplet=$(sed -n 's/^set(VX_TRIPLET \(.*\))$/\1/p' "$toolchain" 2>/dev/null || true)
      [ -n "$triplet" ] || { echo "install-deps: unknown architecture '$arch' (no cmake/toolchains/$arch.cmake)" >&2; exit 2; }
      want+=(cmake make pkg-config "g++-$triplet" qemu-user googletest tmux screen dpkg-dev groff-base man-db
             xvfb xterm xdotool imagemagick fonts-dejavu-core ncurses-term
             lintian devscripts desktop-file-utils appstream icoutils nodejs)
      if grep -qx 'set(VX_MULTIARCH OFF)' "$toolchain"; then
        need_source=1
      else
        want+=("libvterm-dev:$arch" "libstdc++6:$arch")
      fi
      ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

# deb-src entries beside the Debian archive's deb entries, for apt-get source.
have_deb_src() {
  grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

# npm brings puppeteer-core for the browser tests. Node.js from elsewhere
# often ships its own npm, which Debian's npm package would fight with.
for group in "$@"; do
  case "$group" in
    test | browser) command -v npm >/dev/null 2>&1 || want+=(npm) ;;
  esac
done

missing=()
new_arches=()
for pkg in "${want[@]}"; do
  case "$pkg" in
    *:*)
      arch=${pkg#*:}
      [ "$arch" = "$(dpkg --print-architecture)" ] || dpkg --print-foreign-architectures | grep -qx "$arch" ||
        [[ " ${new_arches[*]-} " == *" $arch "* ]] || new_arches+=("$arch")
      ;;
  esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) [[ " ${missing[*]-} " == *" $pkg "* ]] || missing+=("$pkg") ;;
  esac
done
# Multiarch copies of a library must have the native copy's version, while
# the newest in the archive may differ between architectures (a security
# update built for some of them first): the C library is asked for at the
# native version.
for arch in "${new_arches[@]}" $(dpkg --print-foreign-architectures); do
  if [[ " ${missing[*]-} " == *":$arch "* ]] && ! dpkg-query -W -f='${Status}' "libc6:$arch" 2>/dev/null | grep -q " installed"; then
    missing+=("libc6:$arch=$(dpkg-query -W -f='${Version}' "libc6:$(dpkg --print-architecture)")")
  fi
done
add_source=""
[ -n "${need_source-}" ] && ! have_deb_src && add_source=1
[ ${#missing[@]} -eq 0 ] && [ -z "$add_source" ] && exit 0

echo "install-deps: installing ${missing[*]-}${new_arches[*]+ (adding architectures ${new_arches[*]})}${add_source:+ (adding deb-src)}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "install-deps: these Debian packages are missing: ${missing[*]-}" >&2
  echo "install-deps: install them as root: apt-get install ${missing[*]-}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold dpkg's lock (two builds at once); wait for it.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900)
need_update=""
for arch in "${new_arches[@]}"; do
  "${sudo[@]}" dpkg --add-architecture "$arch"
  need_update=1
done
if [ -n "$add_source" ]; then
  # Source entries for the Debian archive's own deb entries (the same mirror
  # and suites), whether they are written as deb822 stanzas or one-line.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/deb-src.sources >/dev/null
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
      "${sudo[@]}" tee /etc/apt/sources.list.d/deb-src.list >/dev/null
  fi
  need_update=1
fi
[ -n "$need_update" ] && "${apt[@]}" update
[ ${#missing[@]} -eq 0 ] && exit 0
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
