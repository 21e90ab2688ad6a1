# Toolchain: IBM Z, big-endian (Debian s390x), with g++-s390x-linux-gnu and qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VX_TRIPLET s390x-linux-gnu)
set(VX_QEMU_CPU s390x)
set(VELTRANOX_DEB_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
