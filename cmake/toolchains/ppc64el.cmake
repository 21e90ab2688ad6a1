# Toolchain: 64-bit little-endian POWER (Debian ppc64el), with g++-powerpc64le-linux-gnu and
# qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(VX_TRIPLET powerpc64le-linux-gnu)
set(VX_QEMU_CPU ppc64le)
set(VELTRANOX_DEB_ARCH ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
