#!/usr/bin/env bash
# Installs the Debian packages that a build or test needs and that this
# machine lacks. Usage: install-deps.sh build|test|bench|fuzz|web|browser|windows|terminals ...
# Installs nothing that is already there; without root or sudo it names the
# packages to install and fails.
set -euo pipefail

want=()
for group in "$@"; do
  case "$group" in
    build) want+=(cmake g++ make pkg-config) ;;
    # The tests build the page too and run it in a browser (web, browser);
    # xvfb, xterm, xdotool, imagemagick (import), a monospace font and
    # ncurses-term (xterm-direct): the run in a real graphical terminal.
    test) want+=(cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev tmux screen dpkg-dev groff-base man-db
                 emscripten node-acorn chromium
                 xvfb xterm xdotool imagemagick fonts-dejavu-core ncurses-term) ;;
    bench) want+=(libncurses-dev libvterm-dev strace) ;;
    # Terminals tried by hand under Xvfb (README, terminal table); no test
    # needs them.
    terminals) want+=(xvfb xdotool imagemagick xterm rxvt-unicode stterm pterm lxterminal xfce4-terminal gnome-terminal tilix konsole screen ncurses-term) ;;
    fuzz) want+=(clang libclang-rt-14-dev llvm) ;;  # llvm: llvm-symbolizer for the stacks
    # The Windows build: the mingw-w64 cross compiler, GoogleTest's sources to
    # build with it, wine to run the tests, tmux for the end-to-end session and
    # groff for the manual as text.
    windows) want+=(cmake make g++-mingw-w64-x86-64 googletest wine wine64 tmux groff-base) ;;
    # The page: emscripten compiles it; its JavaScript tools need acorn
    # from node-acorn (NODE_PATH names the folder).
    web) want+=(cmake make emscripten node-acorn) ;;
    # The page in a browser (its tests and benchmark): headless Chromium.
    browser) want+=(chromium) ;;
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

missing=()
for pkg in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) [[ " ${missing[*]-} " == *" $pkg "* ]] || missing+=("$pkg") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold dpkg's lock (two builds at once); wait for it.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900)
if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
