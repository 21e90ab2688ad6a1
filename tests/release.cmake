# Tests of the release: the icon files and their generator, the metadata of
# the menu entry, AppStream and the changelogs, the web folder's icons and
# licence, the source tarball, the reproducibility of the artefacts and the
# release folder, and a static build's program.

# The icon's generator (`make icons` writes packaging/icons/ with it).
add_executable(make_icons ${PROJECT_SOURCE_DIR}/packaging/icon/make_icons.cpp
                          ${PROJECT_SOURCE_DIR}/packaging/icon/icon_drawing.cpp
                          ${PROJECT_SOURCE_DIR}/packaging/icon/image_files.cpp
                          ${PROJECT_SOURCE_DIR}/packaging/icon/deflate.cpp)
target_include_directories(make_icons PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME icons
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/icons_test.sh ${PROJECT_SOURCE_DIR}/packaging/icons
                 ${vx_emulator} $<TARGET_FILE:make_icons>)
set_tests_properties(icons PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

add_test(NAME release_metadata
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_metadata_test.sh ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(release_metadata PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)

# In this machine's plain build alone, where `make test` builds the page (a
# sanitizer, static or cross build leaves them to that one): the web
# folder's icons and licence (the page itself is tested in web.cmake); two
# builds of the committed tree giving the same bytes (`make reproducible`
# builds the whole release twice), and the release folder they make as its
# check wants it; and that check noticing each kind of fault.
if(NOT VELTRANOX_SANITIZE AND NOT VELTRANOX_STATIC AND NOT VELTRANOX_DEB_ARCH)
  if(VELTRANOX_WEB_DIR)
    set(vx_web_dir ${VELTRANOX_WEB_DIR})
  else()
    set(vx_web_dir ${PROJECT_SOURCE_DIR}/build-web)
  endif()
  add_test(NAME web_release_files
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web_release_files_test.sh ${vx_web_dir}
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(web_release_files PROPERTIES TIMEOUT 30 SKIP_RETURN_CODE 77)
  add_test(NAME reproducible
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/reproducible_test.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/reproducible 2 native web)
  set_tests_properties(reproducible PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77)
  add_test(NAME release_folder_faults
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_folder_faults_test.sh ${PROJECT_SOURCE_DIR}
                   ${PROJECT_VERSION} ${vx_web_dir}/veltranox.html $<TARGET_FILE:veltranox>
                   ${vx_package_scratch}/out)
  set_tests_properties(release_folder_faults PROPERTIES FIXTURES_REQUIRED vx_deb TIMEOUT 120
                                                        SKIP_RETURN_CODE 77)
endif()

# `make dist`, and the program built from its tarball. It builds for this
# machine, which a cross build's suite does not test.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME dist_tarball
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dist_test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
                   ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(dist_tarball PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()

# A static build's program (make static): fully static, for its CPU, beside
# the stripped copy the release ships. This machine's runs in an empty root.
if(VELTRANOX_STATIC)
  add_test(NAME static_program
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/static_program_test.sh $<TARGET_FILE:veltranox>
                   ${VX_STATIC_PROGRAM} ${VX_RELEASE_CPU} ${PROJECT_VERSION} ${vx_emulator})
  set_tests_properties(static_program PROPERTIES TIMEOUT 120)
  if(NOT CMAKE_CROSSCOMPILING)
    add_vx_test(empty_root_tests SOURCES empty_root_test.cpp LIBS vx_calc_terminal)
    target_compile_definitions(empty_root_tests PRIVATE VX_STATIC_PROGRAM="${VX_STATIC_PROGRAM}")
    add_dependencies(empty_root_tests static_program)
  endif()
endif()
