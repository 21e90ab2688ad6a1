# The hardening a distribution builds its packages with, on every build of
# the program for Linux (this machine's, another CPU's, the package's tree):
# what dpkg-buildflags gives with every hardening feature on, completed with
# whatever of the usual set it leaves out and the compiler takes, or that set
# alone where there is no dpkg-buildflags. The build type keeps the
# optimisation and debug flags; the file prefix maps come from
# cmake/reproducible.cmake. The sanitizer and fuzz builds get none of it
# (_FORTIFY_SOURCE and AddressSanitizer check the same calls and get in each
# other's way), nor the web page (WebAssembly has no such features). The
# Windows program is linked for ASLR with 64-bit addresses and for DEP.

if(EMSCRIPTEN OR VELTRANOX_SANITIZE OR VELTRANOX_FUZZ)
  return()
endif()
if(WIN32)
  add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
  return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(CheckCXXSourceCompiles)

# What dpkg-buildflags gives for the architecture built for.
function(vx_dpkg_buildflags kind out)
  set(env DEB_BUILD_MAINT_OPTIONS=hardening=+all)
  if(VELTRANOX_DEB_ARCH)
    list(APPEND env DEB_HOST_ARCH=${VELTRANOX_DEB_ARCH})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${VX_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

find_program(VX_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(VX_DPKG_BUILDFLAGS)
set(vx_compile "")
set(vx_link "")
if(VX_DPKG_BUILDFLAGS)
  vx_dpkg_buildflags(CPPFLAGS cppflags)
  vx_dpkg_buildflags(CXXFLAGS cxxflags)
  vx_dpkg_buildflags(LDFLAGS vx_link)
  foreach(flag IN LISTS cppflags cxxflags)
    # The build type's, the prefix maps' and the fortify level's own places.
    if(NOT flag MATCHES "^(-O.*|-g.*|-f(file|debug|macro)-prefix-map=.*|-[DU]_FORTIFY_SOURCE.*)$")
      list(APPEND vx_compile ${flag})
    endif()
  endforeach()
endif()

# The usual set, for what dpkg-buildflags left out. A flag is taken only if
# the compiler accepts it without a word (-fstack-clash-protection is not
# for every CPU; -fcf-protection is for x86 alone).
function(vx_add_if_taken list flag)
  if(flag IN_LIST ${list})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "VX_TAKES${flag}" var)
  set(CMAKE_REQUIRED_QUIET ON)
  if(list STREQUAL "vx_link")
    set(CMAKE_REQUIRED_LINK_OPTIONS ${flag})
  else()
    set(CMAKE_REQUIRED_FLAGS "${flag} -Werror")
  endif()
  check_cxx_source_compiles("int main() { return 0; }" ${var})
  if(${var})
    list(APPEND ${list} ${flag})
    set(${list} ${${list}} PARENT_SCOPE)
  endif()
endfunction()
foreach(flag -Wdate-time -fstack-protector-strong -fstack-clash-protection -fcf-protection
             -Wformat -Werror=format-security -fPIE)
  vx_add_if_taken(vx_compile ${flag})
endforeach()
# Position-independent executables; a static program is one where the C
# library can start it so (-static-pie, see VELTRANOX_STATIC).
set(vx_link_wanted -Wl,-z,relro -Wl,-z,now)
if(NOT VELTRANOX_STATIC)
  list(APPEND vx_link_wanted -pie)
endif()
foreach(flag IN LISTS vx_link_wanted)
  vx_add_if_taken(vx_link ${flag})
endforeach()

# _FORTIFY_SOURCE=3 where the C library has that level (glibc 2.34 and a
# compiler with __builtin_dynamic_object_size), 2 otherwise. It needs the
# optimiser, so a Debug build goes without.
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_FLAGS "-O2 -D_FORTIFY_SOURCE=3 -Werror")
check_cxx_source_compiles("#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error no level 3
#endif
int main() { return 0; }" VX_FORTIFY_3)
unset(CMAKE_REQUIRED_FLAGS)
if(VX_FORTIFY_3)
  set(vx_fortify -D_FORTIFY_SOURCE=3)
else()
  set(vx_fortify -D_FORTIFY_SOURCE=2)
endif()
list(JOIN vx_compile " " vx_shown_compile)
list(JOIN vx_link " " vx_shown_link)
message(STATUS "Hardening: ${vx_shown_compile} ${vx_fortify} (optimised builds); ${vx_shown_link}")
list(APPEND vx_compile "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${vx_fortify}>")
add_compile_options(${vx_compile})
add_link_options(${vx_link})
