# The part every toolchain file here shares: Debian's cross compilers for
# Linux on another CPU, the target's headers and libraries, and qemu-user to
# run what is built (the tests, and their discovery at build time).
#
# Each file <arch>.cmake beside this one is one architecture of `make cross`
# and `make test-cross`, and the only list of them: the Makefile,
# tools/install-deps.sh and tools/cross-test-libs.sh read these files. Such
# a file sets, one `set(...)` a line, VX_TRIPLET (the compilers' prefix and
# the folder /usr/<triplet> of the target's C and C++ libraries), VX_QEMU_CPU
# (qemu-<cpu>), VELTRANOX_DEB_ARCH (Debian's name of the architecture, the
# file's name) and CMAKE_SYSTEM_PROCESSOR, VX_RELEASE_CPU where the release
# names the static program's CPU otherwise (cmake/static_program.cmake), and
# VX_MULTIARCH OFF where Debian's archive has no libraries of the
# architecture. VELTRANOX_TARGET_LIBS, given on the command line,
# is a prefix with the test libraries built or gathered for the target
# (lib/, include/, lib/pkgconfig/; `make cross` fills it).
set(CMAKE_SYSTEM_NAME Linux)
if(NOT DEFINED VX_MULTIARCH)
  set(VX_MULTIARCH ON)
endif()
set(CMAKE_C_COMPILER ${VX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VX_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VX_TRIPLET})
if(VELTRANOX_TARGET_LIBS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELTRANOX_TARGET_LIBS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the target's .pc files only: the machine's own would
# bring its libraries and headers into the build. (The compiler checks read
# this file again without the prefix, in the same process: they keep it.)
if(VELTRANOX_TARGET_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} "${VELTRANOX_TARGET_LIBS}/lib/pkgconfig")
elseif(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "")
endif()
set(ENV{PKG_CONFIG_PATH} "")

find_program(VX_QEMU qemu-${VX_QEMU_CPU})
if(VX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VX_QEMU})
endif()
