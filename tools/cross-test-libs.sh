#!/usr/bin/env bash
# Gathers the test libraries for another CPU into a prefix of their own
# (include/, lib/, lib/pkgconfig/, lib/cmake/), where the cross build finds
# them: GoogleTest built with the cross compiler from the sources of Debian's
# googletest package; libvterm from Debian's multiarch package
# libvterm-dev:ARCH, or, for an architecture Debian 12 has no archive of
# (riscv64: VX_MULTIARCH OFF in its toolchain file), built with the cross
# compiler from Debian's own source package of the same library (apt-get
# source). install-deps.sh cross-ARCH installs what this needs.
# Usage: cross-test-libs.sh ARCH PREFIX [JOBS]
set -euo pipefail
arch=$1
prefix=$(realpath -m "$2")
jobs=${3:-2}
src=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$src/cmake/toolchains/$arch.cmake
[ -f "$toolchain" ] || { echo "cross-test-libs: no toolchain file for '$arch'" >&2; exit 2; }
triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
work=$prefix-work
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"

if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "cross-test-libs: building GoogleTest for $arch"
  cmake -S /usr/src/googletest -B "$work/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_GMOCK=ON >"$work/googletest.log"
  cmake --build "$work/googletest" -j "$jobs" >>"$work/googletest.log"
  cmake --install "$work/googletest" >>"$work/googletest.log"
fi

if [ ! -f "$prefix/lib/pkgconfig/vterm.pc" ]; then
  if grep -qx 'set(VX_MULTIARCH OFF)' "$toolchain"; then
    echo "cross-test-libs: building libvterm for $arch from Debian's source package"
    rm -rf "$work/libvterm"
    mkdir -p "$work/libvterm"
    (cd "$work/libvterm" && apt-get source libvterm >apt-source.log 2>&1) ||
      { cat "$work/libvterm/apt-source.log" >&2; exit 1; }
    tree=$(find "$work/libvterm" -mindepth 1 -maxdepth 1 -type d -name 'libvterm-*' | head -n1)
    version=$(sed -n 's/^Version: //p' "$work"/libvterm/*.dsc)
    objs=()
    for c in "$tree"/src/*.c; do
      o="$work/libvterm/$(basename "$c" .c).o"
      "$triplet-gcc" -O2 -std=c99 -Wall -I"$tree/include" -c "$c" -o "$o"
      objs+=("$o")
    done
    rm -f "$prefix/lib/libvterm.a"
    "$triplet-ar" rcs "$prefix/lib/libvterm.a" "${objs[@]}"
    cp "$tree"/include/vterm*.h "$prefix/include/"
  else
    # The static library from the multiarch package; its headers are the same
    # on every architecture, but only these two may come into a cross build.
    version=$(dpkg-query -W -f='${Version}' "libvterm-dev:$arch")
    ln -sf "/usr/lib/$multiarch/libvterm.a" "$prefix/lib/libvterm.a"
    for h in vterm.h vterm_keycodes.h; do ln -sf "/usr/include/$h" "$prefix/include/$h"; done
  fi
  cat >"$prefix/lib/pkgconfig/vterm.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: vterm
Description: Abstract VT220/Xterm/ECMA-48 emulation library ($arch)
Version: ${version%%-*}
Libs: -L\${libdir} -lvterm
Cflags: -I\${includedir}
PC
fi
