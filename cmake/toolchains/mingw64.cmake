# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64),
# posix-threads variant. Programs built here run under wine through CTest's
# cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELTRANOX_MINGW_PREFIX x86_64-w64-mingw32)

find_program(CMAKE_CXX_COMPILER NAMES ${VELTRANOX_MINGW_PREFIX}-g++-posix ${VELTRANOX_MINGW_PREFIX}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${VELTRANOX_MINGW_PREFIX}-gcc-posix ${VELTRANOX_MINGW_PREFIX}-gcc
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VELTRANOX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELTRANOX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the .exe needs no DLL beside it (no libstdc++, libgcc or
# winpthread).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VELTRANOX_WINE NAMES wine wine64)
if(VELTRANOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRANOX_WINE})
endif()
