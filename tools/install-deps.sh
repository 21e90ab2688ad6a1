#!/usr/bin/env bash
# Installs the Debian packages that a build or test needs and that this
# machine lacks. Usage: install-deps.sh build|check|test|bench|fuzz|web|browser|windows|terminals|cross-ARCH ...
# (ARCH: an architecture with a toolchain file, cmake/toolchains/ARCH.cmake,
# whose compilers' triplet this reads from there). Installs nothing that is
# already there. A package named pkg:ARCH comes from Debian's multiarch: the
# architecture is added to dpkg first.
#
# Where nothing can be installed (no apt-get and dpkg, as on a Unix other
# than Debian's kin, or no root or sudo) it looks for what the packages
# bring (a command, a header, a pkg-config module), names what is missing
# and goes on with what is there; it fails only when a group's own build
# tools are missing (cmake, make and a C++20 compiler for a build).
set -euo pipefail

want=()
essential=()
for group in "$@"; do
  case "$group" in
    build) want+=(cmake g++ make pkg-config) ;;
    # The unit tests alone (make check): the test libraries, and node for
    # the page's key map.
    check) want+=(cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev nodejs) ;;
    # The tests build the page too and run it in a browser (web, browser);
    # xvfb, xterm, xdotool, imagemagick (import), a monospace font and
    # ncurses-term (xterm-direct): the run in a real graphical terminal;
    # lintian, devscripts (hardening-check), desktop-file-utils, appstream
    # and icoutils check the release's package, program, menu entry, metadata
    # and icon; git makes the source tarball and the clones built twice for
    # the reproducibility test, whose release folder unzip looks into;
    # bash-completion, zsh and fish run the shell completions; libxml2-utils
    # (xmllint) reads the chart's SVG as XML.
    test) want+=(cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev tmux screen dpkg-dev groff-base man-db
                 bash-completion zsh fish
                 emscripten node-acorn chromium
                 xvfb xterm xdotool imagemagick fonts-dejavu-core ncurses-term
                 lintian devscripts desktop-file-utils appstream icoutils git unzip libxml2-utils) ;;
    bench) want+=(libncurses-dev libvterm-dev strace time mawk) ;;
    # Terminals tried by hand under Xvfb (doc/terminals.md); no test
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
    # The page in a browser (its tests and benchmark): headless Chromium and
    # Firefox ESR, and WebKitGTK's MiniBrowser through WebKitWebDriver under
    # Xvfb.
    browser) want+=(chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb) ;;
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
      essential+=("g++-$triplet")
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

# npm brings puppeteer-core for the browser tests. Node.js from elsewhere
# often ships its own npm, which Debian's npm package would fight with.
for group in "$@"; do
  case "$group" in
    test | browser) command -v npm >/dev/null 2>&1 || want+=(npm) ;;
  esac
done

# What each group cannot do without: the tools that build its programs.
for group in "$@"; do
  case "$group" in
    build | check | test) essential+=(cmake make g++) ;;
    web) essential+=(cmake make emscripten) ;;
    windows) essential+=(cmake make g++-mingw-w64-x86-64) ;;
    fuzz) essential+=(clang) ;;
    cross-*) essential+=(cmake make) ;;
  esac
done

has() { command -v "$1" >/dev/null 2>&1; }

# A C++ compiler that takes -std=c++20, as CMake would find one: $CXX, else
# the first such of these on PATH.
find_cxx20() {
  local c
  cxx20=""
  for c in ${CXX:-} c++ g++ clang++; do
    if has "$c" && printf '#if __cplusplus < 202002L\n#error\n#endif\n' |
      $c -std=c++20 -fsyntax-only -x c++ - >/dev/null 2>&1; then
      cxx20=$c
      return
    fi
  done
}

# What shows that a Debian package's part is here, for a look without dpkg:
# "KIND NAME", KIND one of command, header, module (pkg-config), file,
# terminfo, compiler; nothing for what a look cannot show (a part of
# another package, a font, another CPU's libraries).
part_of() {
  case "$1" in
    g++) echo "compiler C++20" ;;
    libgtest-dev) echo "header gtest/gtest.h" ;;
    libgmock-dev) echo "header gmock/gmock.h" ;;
    libvterm-dev) echo "module vterm" ;;
    libncurses-dev) echo "module ncursesw" ;;
    googletest) echo "file /usr/src/googletest/CMakeLists.txt" ;;
    ncurses-term) echo "terminfo xterm-direct" ;;
    time) echo "file /usr/bin/time" ;;
    bash-completion) echo "file /usr/share/bash-completion/bash_completion" ;;
    dpkg-dev) echo "command dpkg-shlibdeps" ;;
    groff-base) echo "command groff" ;;
    man-db) echo "command man" ;;
    emscripten) echo "command emcc" ;;
    xvfb) echo "command Xvfb" ;;
    imagemagick) echo "command import" ;;
    desktop-file-utils) echo "command desktop-file-validate" ;;
    appstream) echo "command appstreamcli" ;;
    icoutils) echo "command wrestool" ;;
    libxml2-utils) echo "command xmllint" ;;
    llvm) echo "command llvm-symbolizer" ;;
    nodejs) echo "command node" ;;
    qemu-user) echo "command qemu-aarch64" ;;
    rxvt-unicode) echo "command urxvt" ;;
    g++-mingw-w64-x86-64) echo "command x86_64-w64-mingw32-g++" ;;
    g++-*) echo "command ${1#g++-}-g++" ;;
    node-acorn | fonts-dejavu-core | libclang-rt-* | wine64 | *:*) ;;
    *) echo "command $1" ;;
  esac
}

has_part() {  # KIND NAME
  case "$1" in
    compiler) [ -n "$cxx20" ] ;;
    command) has "$2" ;;
    header) [ -n "$cxx20" ] && echo "#include <$2>" | $cxx20 -std=c++20 -E -x c++ - >/dev/null 2>&1 ;;
    module) has pkg-config && pkg-config --exists "$2" ;;
    file) [ -e "$2" ] ;;
    terminfo) infocmp "$2" >/dev/null 2>&1 ;;
  esac
}

# The package's part as a reader would say it, if it is not here.
absent_part() {
  local kind name
  read -r kind name <<<"$(part_of "$1")" || true
  [ -n "${kind-}" ] || return 1
  has_part "$kind" "$name" && return 1
  case "$kind" in
    compiler) echo "a C++20 compiler" ;;
    module) echo "the pkg-config module $name" ;;
    terminfo) echo "the terminfo entry $name" ;;
    *) echo "the $kind $name" ;;
  esac
}

# Nothing can be installed (for the reason given, with a hint after the
# list): names what of `want` is missing, and fails if a group's build tools
# are among it. (Written for the bash 3 of other systems too.)
go_on_without() {
  find_cxx20
  local pkg part seen=" " absent=() lacking=""
  for pkg in "${want[@]}"; do
    [[ $seen == *" $pkg "* ]] && continue
    seen+="$pkg "
    part=$(absent_part "$pkg") || continue
    absent+=("$part [$pkg]")
    [[ " ${essential[*]-} " == *" $pkg "* ]] && lacking+="${lacking:+, }$part"
  done
  if [ ${#absent[@]} -eq 0 ]; then
    [ -z "${2-}" ] || echo "install-deps: $1, so nothing is installed; $2" >&2
    exit 0
  fi
  echo "install-deps: $1, so nothing is installed; not found (Debian's package in brackets):" >&2
  printf 'install-deps:   %s\n' "${absent[@]}" >&2
  [ -z "${2-}" ] || echo "install-deps: $2" >&2
  if [ -n "$lacking" ]; then
    echo "install-deps: cannot build without $lacking; install it, then run make again" >&2
    exit 1
  fi
  echo "install-deps: going on without them: what needs them cannot run" >&2
  exit 0
}

if ! has dpkg-query || ! has dpkg || ! has apt-get; then go_on_without "no apt-get and dpkg here"; fi

# deb-src entries beside the Debian archive's deb entries, for apt-get source.
have_deb_src() {
  grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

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

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  want=("${missing[@]}")
  go_on_without "not root, and no sudo without a password" \
    "as root, this installs them: apt-get install ${missing[*]-}"
fi
echo "install-deps: installing ${missing[*]-}${new_arches[*]+ (adding architectures ${new_arches[*]})}${add_source:+ (adding deb-src)}"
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
