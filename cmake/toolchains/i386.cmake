# Toolchain: 32-bit x86 (Debian i386), with g++-i686-linux-gnu and qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VX_TRIPLET i686-linux-gnu)
set(VX_QEMU_CPU i386)
set(VELTRANOX_DEB_ARCH i386)
set(VX_RELEASE_CPU i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
