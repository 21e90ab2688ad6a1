# Toolchain: 32-bit ARM with hardware floating point (Debian armhf), with g++-arm-linux-gnueabihf and
# qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VX_TRIPLET arm-linux-gnueabihf)
set(VX_QEMU_CPU arm)
set(VELTRANOX_DEB_ARCH armhf)
set(VX_RELEASE_CPU armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
