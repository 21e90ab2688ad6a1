# Install rules and the Debian package (CPack).
#
# `cmake --install` (and `make install`) puts the program in bin/ and its
# manual page in share/man/man1/ under the prefix, honouring DESTDIR.
# `cpack -G DEB` (and `make package`) turns the same rules into a .deb under
# /usr.

# Run again by CPack as a pre-build script, on the staged files of the package:
# Debian wants its manual pages gzipped (without a name or time stamp, so the
# package comes out the same every time).
if(CPACK_TEMPORARY_DIRECTORY)
  file(GLOB_RECURSE vx_man_pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[1-9]")
  foreach(page IN LISTS vx_man_pages)
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE vx_gzip_status)
    if(NOT vx_gzip_status EQUAL 0)
      message(FATAL_ERROR "gzip ${page} failed: ${vx_gzip_status}")
    endif()
  endforeach()
  return()
endif()

include(GNUInstallDirs)

install(TARGETS veltranox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/veltranox.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "veltranox")
set(CPACK_PACKAGE_VENDOR "Veltranox")
set(CPACK_PACKAGE_CONTACT "Veltranox maintainers <maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen drivetrain gearing calculator for terminals")
set(CPACK_PACKAGE_DESCRIPTION
    "Veltranox relates axle ratio, engine speed (RPM), road speed (MPH), tyre\n"
    "diameter and overdrive ratio: type four of them, give zero for the fifth,\n"
    "and it solves for the missing one. It runs full screen in an 80x25 text\n"
    "terminal with UTF-8 and ANSI colours.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# The version comes from project(); CPack takes it from there by default.

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is worked out from the binary by dpkg-shlibdeps (package dpkg-dev),
# so it names the libc and libstdc++ versions this build really needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian ships stripped binaries and gzipped manual pages.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})

# For another CPU: the architecture the toolchain file names, and Depends
# worked out against that architecture's libraries.
if(VELTRANOX_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VELTRANOX_DEB_ARCH})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_cross.cmake)
endif()

include(CPack)

# A static cross build (make cross) packages no static program: `make package
# ARCH=...` builds the target `deb`, which builds the program dynamically
# linked in package/ beside it and packages that one into this directory.
# Without Debian multiarch for the architecture (riscv64 is none of Debian
# 12) there are no Debian libraries to depend on.
if(VELTRANOX_DEB_ARCH AND VELTRANOX_STATIC)
  set(VX_PACKAGE_TREE ${PROJECT_BINARY_DIR}/package)
  set(VX_PACKAGE_TREE_COMMAND
      ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DTREE=${VX_PACKAGE_TREE}
      -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
      -DBUILD_TYPE=${CMAKE_BUILD_TYPE} "-DCONTACT=${contact_address}" -DWERROR=${VELTRANOX_WERROR}
      -P ${CMAKE_CURRENT_LIST_DIR}/cross_package_tree.cmake)
  if(NOT VX_MULTIARCH)
    set(VX_PACKAGE_UNAVAILABLE "${VELTRANOX_DEB_ARCH} is not an architecture of Debian 12: no Debian libraries for the package to depend on")
  endif()
  if(VX_PACKAGE_UNAVAILABLE)
    add_custom_target(deb COMMAND ${CMAKE_COMMAND} -E echo "No package: ${VX_PACKAGE_UNAVAILABLE}"
                          COMMAND ${CMAKE_COMMAND} -E false)
  else()
    add_custom_target(deb
      COMMAND ${VX_PACKAGE_TREE_COMMAND}
      COMMAND cpack -G DEB --config ${VX_PACKAGE_TREE}/CPackConfig.cmake -B ${PROJECT_BINARY_DIR}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      USES_TERMINAL)
  endif()
endif()
