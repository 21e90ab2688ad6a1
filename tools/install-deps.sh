#!/usr/bin/env bash
# Installs the Debian packages that a build or test needs and that this
# machine lacks. Usage: install-deps.sh build|test|bench|fuzz ...
# Installs nothing that is already there; without root or sudo it names the
# packages to install and fails.
set -euo pipefail

want=()
for group in "$@"; do
  case "$group" in
    build) want+=(cmake g++ make pkg-config) ;;
    test) want+=(cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev tmux screen dpkg-dev groff-base man-db) ;;
    bench) want+=(libncurses-dev libvterm-dev strace) ;;
    fuzz) want+=(clang libclang-rt-14-dev llvm) ;;  # llvm: llvm-symbolizer for the stacks
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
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
