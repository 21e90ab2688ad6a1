# The Windows package (`make package-windows`, cmake/zip_package.cmake): the
# program, the README, the manual page as plain text and the licence, in a
# folder named after the version: veltranox-<version>-windows-x64.zip, the
# name of the release folder.

# The program users get is stripped: its debug information goes to
# veltranox.debug beside it, which the .exe names (a GNU debug link), so
# that gdb finds it for a developer while the download stays small. Each
# tool writes a PE header again, with the time now unless SOURCE_DATE_EPOCH
# says otherwise: 0, as the linker leaves it (cmake/reproducible.cmake).
if(CMAKE_OBJCOPY AND CMAKE_STRIP)
  set(vx_undated ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0)
  add_custom_command(TARGET veltranox POST_BUILD
    COMMAND ${vx_undated} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:veltranox> $<TARGET_FILE_DIR:veltranox>/veltranox.debug
    COMMAND ${vx_undated} ${CMAKE_STRIP} --strip-all $<TARGET_FILE:veltranox>
    COMMAND ${vx_undated} ${CMAKE_OBJCOPY} --add-gnu-debuglink=veltranox.debug $<TARGET_FILE:veltranox>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:veltranox>
    COMMENT "Stripping veltranox.exe (debug information in veltranox.debug)"
    VERBATIM)
else()
  message(WARNING "objcopy or strip not found: veltranox.exe keeps its debug information")
endif()

# The two texts are made at build time, with Windows line ends: the manual
# through groff (as cmake/man_page.cmake makes it), the user's README
# (doc/README-windows.txt) as it is.
find_program(VELTRANOX_GROFF groff)
include(${CMAKE_CURRENT_LIST_DIR}/man_page.cmake)
set(VX_MAN_PAGE ${PROJECT_BINARY_DIR}/veltranox.1)
vx_man_page(${VX_MAN_PAGE})
set(vx_texts ${CMAKE_CURRENT_BINARY_DIR}/windows-texts)
if(VELTRANOX_GROFF)
  add_custom_command(
    OUTPUT ${vx_texts}/README.txt ${vx_texts}/veltranox-manual.txt
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VELTRANOX_GROFF} -DMAN_PAGE=${VX_MAN_PAGE}
            -DREADME=${PROJECT_SOURCE_DIR}/doc/README-windows.txt -DOUT_DIR=${vx_texts}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake
    DEPENDS ${VX_MAN_PAGE} ${PROJECT_SOURCE_DIR}/doc/README-windows.txt
            ${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake
    COMMENT "Manual and README as Windows text")
  add_custom_target(windows_texts ALL DEPENDS ${vx_texts}/README.txt ${vx_texts}/veltranox-manual.txt)
  install(FILES ${vx_texts}/README.txt ${vx_texts}/veltranox-manual.txt DESTINATION .)
else()
  message(WARNING "groff not found: the package will lack the manual (tools/install-deps.sh windows)")
endif()

# The licence, with Windows line ends too.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE vx_license)
string(REPLACE "\n" "\r\n" vx_license "${vx_license}")
file(WRITE ${vx_texts}/LICENSE.txt "${vx_license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${vx_texts}/LICENSE.txt DESTINATION .)

install(TARGETS veltranox RUNTIME DESTINATION .)
# The zip: the program and the texts, which it builds first.
include(${CMAKE_CURRENT_LIST_DIR}/zip_target.cmake)
vx_zip_target(windows-x64 veltranox)
if(TARGET windows_texts)
  add_dependencies(zip windows_texts)
endif()
