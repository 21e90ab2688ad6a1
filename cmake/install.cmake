# Install rules and the Debian package (CPack).
#
# `cmake --install` (and `make install`) puts under the prefix, honouring
# DESTDIR: the program in bin/, its manual page in share/man/man1/, its shell
# completions in each shell's vendor folder under share/, the menu entry in
# share/applications/, the icon in share/icons/hicolor/ (each size
# and the SVG), the AppStream metadata in share/metainfo/, and the copyright
# and changelog in share/doc/veltranox/. `cpack -G DEB` (and `make package`)
# turns the same rules into a .deb under /usr.

# Run again by CPack as a pre-build script, on the staged files of the package:
# Debian wants its manual pages and changelogs gzipped (without a name or time
# stamp, so the package comes out the same every time).
if(CPACK_TEMPORARY_DIRECTORY)
  file(GLOB_RECURSE vx_gzipped "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[1-9]"
       "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/veltranox/changelog")
  foreach(file IN LISTS vx_gzipped)
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE vx_gzip_status)
    if(NOT vx_gzip_status EQUAL 0)
      message(FATAL_ERROR "gzip ${file} failed: ${vx_gzip_status}")
    endif()
  endforeach()
  file(GLOB vx_programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/veltranox")
  foreach(program IN LISTS vx_programs)
    # CPack's strip leaves the compiler's notes; Debian's packages drop them.
    execute_process(COMMAND ${CPACK_VX_STRIP} --remove-section=.comment --remove-section=.note
                            "${program}" RESULT_VARIABLE vx_strip_status)
    if(NOT vx_strip_status EQUAL 0)
      message(FATAL_ERROR "${CPACK_VX_STRIP} ${program} failed: ${vx_strip_status}")
    endif()
  endforeach()
  return()
endif()

include(GNUInstallDirs)

set(vx_maintainer "Veltranox maintainers <maintainers@example.org>")
include(${CMAKE_CURRENT_LIST_DIR}/release_docs.cmake)
set(vx_release_docs_dir ${PROJECT_BINARY_DIR}/release-docs)
vx_release_docs(${vx_release_docs_dir} "${vx_maintainer}")

set(vx_packaging ${PROJECT_SOURCE_DIR}/packaging)
install(TARGETS veltranox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
include(${CMAKE_CURRENT_LIST_DIR}/man_page.cmake)
set(VX_MAN_PAGE ${PROJECT_BINARY_DIR}/veltranox.1)
vx_man_page(${VX_MAN_PAGE})
install(FILES ${VX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The shell completions, written by the program from its option table as it
# is built (target completions), into the folders where bash-completion, zsh
# and fish look for a package's own.
set(vx_completions ${PROJECT_BINARY_DIR}/completions)
set(vx_completion_files ${vx_completions}/veltranox ${vx_completions}/_veltranox
                        ${vx_completions}/veltranox.fish)
add_custom_command(
  OUTPUT ${vx_completion_files}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:veltranox> -DDIR=${vx_completions}
          "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -P ${CMAKE_CURRENT_LIST_DIR}/completions.cmake
  DEPENDS veltranox ${CMAKE_CURRENT_LIST_DIR}/completions.cmake
  COMMENT "Writing the shell completions" VERBATIM)
add_custom_target(completions ALL DEPENDS ${vx_completion_files})
install(FILES ${vx_completions}/veltranox DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${vx_completions}/_veltranox DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${vx_completions}/veltranox.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${vx_packaging}/veltranox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${vx_packaging}/org.example.veltranox.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${vx_packaging}/icons/veltranox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME veltranox.png)
endforeach()
install(FILES ${vx_packaging}/icons/veltranox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${vx_release_docs_dir}/copyright ${vx_release_docs_dir}/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "veltranox")
set(CPACK_PACKAGE_VENDOR "Veltranox")
set(CPACK_PACKAGE_CONTACT "${vx_maintainer}")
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
set(CPACK_VX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})

# For another CPU: the architecture the toolchain file names, and Depends
# worked out against that architecture's libraries.
if(VELTRANOX_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VELTRANOX_DEB_ARCH})
  set(CPACK_VX_DEB_HOST_ARCH ${VELTRANOX_DEB_ARCH})
endif()

include(CPack)

# A static build (make cross, make static) packages no static program: `make
# package ARCH=...` builds the target `deb`, which builds the program
# dynamically linked in package/ beside it and packages that one into this
# directory. Without Debian multiarch for the architecture (riscv64 is none
# of Debian 12) there are no Debian libraries to depend on.
if(VELTRANOX_STATIC)
  set(VX_PACKAGE_TREE ${PROJECT_BINARY_DIR}/package)
  set(VX_PACKAGE_TREE_COMMAND
      ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DTREE=${VX_PACKAGE_TREE}
      -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
      -DBUILD_TYPE=${CMAKE_BUILD_TYPE} "-DCONTACT=${contact_address}" -DWERROR=${VELTRANOX_WERROR}
      -P ${CMAKE_CURRENT_LIST_DIR}/package_tree.cmake)
  if(VELTRANOX_DEB_ARCH AND NOT VX_MULTIARCH)
    set(VX_PACKAGE_UNAVAILABLE "${VELTRANOX_DEB_ARCH} is not an architecture of Debian 12: no Debian libraries for the package to depend on")
  endif()
  if(VX_PACKAGE_UNAVAILABLE)
    add_custom_target(deb COMMAND ${CMAKE_COMMAND} -E echo "No package: ${VX_PACKAGE_UNAVAILABLE}"
                          COMMAND ${CMAKE_COMMAND} -E false)
  else()
    add_custom_target(deb
      COMMAND ${VX_PACKAGE_TREE_COMMAND}
      COMMAND sh -c "umask 022 && exec cpack -G DEB --config '${VX_PACKAGE_TREE}/CPackConfig.cmake' -B '${PROJECT_BINARY_DIR}'"
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      USES_TERMINAL VERBATIM)
  endif()
endif()
