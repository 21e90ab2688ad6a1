# Toolchain: 64-bit RISC-V (riscv64, not an architecture of Debian 12), with g++-riscv64-linux-gnu
# and qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(VX_TRIPLET riscv64-linux-gnu)
set(VX_QEMU_CPU riscv64)
set(VELTRANOX_DEB_ARCH riscv64)
# No Debian 12 archive to install its libraries from (multiarch): the test
# libraries are built from source, and there is no package.
set(VX_MULTIARCH OFF)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
