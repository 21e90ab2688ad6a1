# Toolchain: 64-bit ARM (Debian arm64), with g++-aarch64-linux-gnu and qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VX_TRIPLET aarch64-linux-gnu)
set(VX_QEMU_CPU aarch64)
set(VELTRANOX_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
