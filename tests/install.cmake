# Tests of the manual page, of `make install` and of the Debian package.

# The manual page: no warning from groff or man, a NAME line whatis can index,
# nothing wider than 80 columns, and the project version in its title.
add_test(NAME man_page
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/man_page_test.sh
                 ${VX_MAN_PAGE} ${PROJECT_VERSION})

# cmake --install writes install_manifest.txt into the build directory, and
# so does cpack: the two tests that install take turns.
add_test(NAME install_destdir
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR}
                 ${VX_MAN_PAGE} ${CMAKE_CURRENT_BINARY_DIR} ${vx_emulator})
set_tests_properties(install_destdir PROPERTIES TIMEOUT 120 RESOURCE_LOCK vx_install_manifest)

# The installed shell completions, run by bash (through bash-completion's
# loader), zsh and fish.
add_test(NAME completions
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/completion_test.sh ${PROJECT_BINARY_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(completions PROPERTIES TIMEOUT 300 RESOURCE_LOCK vx_install_manifest
                                            SKIP_RETURN_CODE 77)

# The Debian package: the fixture builds it with cpack, checks it and unpacks
# it into a scratch root; the run tests start the program from there; the
# cleanup removes the scratch root whatever happened.
# A static cross build packages the program of its package tree (see
# cmake/install.cmake): a first fixture builds that.
set(vx_package_scratch ${CMAKE_CURRENT_BINARY_DIR}/package_scratch)
if(VX_PACKAGE_UNAVAILABLE)
  add_test(NAME package_build COMMAND sh -c "echo 'SKIP: ${VX_PACKAGE_UNAVAILABLE}'; exit 77")
  set_tests_properties(package_build PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()
set(vx_packaged_tree ${PROJECT_BINARY_DIR})
set(vx_package_arch "")
if(VX_PACKAGE_TREE)
  set(vx_packaged_tree ${VX_PACKAGE_TREE})
  set(vx_package_arch ${VELTRANOX_DEB_ARCH})
  add_test(NAME package_program COMMAND ${VX_PACKAGE_TREE_COMMAND})
  set_tests_properties(package_program PROPERTIES FIXTURES_SETUP vx_deb_program TIMEOUT 600)
endif()
add_test(NAME package_build
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${vx_packaged_tree}
                 ${vx_package_scratch} ${PROJECT_VERSION} ${VX_MAN_PAGE}
                 ${vx_package_arch})
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP vx_deb TIMEOUT 300
                                              RESOURCE_LOCK vx_install_manifest)
if(VX_PACKAGE_TREE)
  set_tests_properties(package_build PROPERTIES FIXTURES_REQUIRED vx_deb_program)
endif()
add_test(NAME package_cleanup COMMAND ${CMAKE_COMMAND} -E rm -rf ${vx_package_scratch})
set_tests_properties(package_cleanup PROPERTIES FIXTURES_CLEANUP vx_deb)
# Debian's lintian on the package the fixture built: nothing to say; and
# the hardening of the program and the package's. A build with the
# sanitizers is no release build (its flags are the sanitizers', not
# Debian's), so it leaves these out.
if(NOT VELTRANOX_SANITIZE)
  add_test(NAME package_lintian
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/lintian_test.sh ${vx_package_scratch})
  set_tests_properties(package_lintian PROPERTIES FIXTURES_REQUIRED vx_deb TIMEOUT 300
                                                  SKIP_RETURN_CODE 77)

  # The hardening of the program and of the package's, by hardening-check and
  # the fortify probe compiled with the same flags. A static program has
  # nothing for hardening-check to read: a static build's package tree holds
  # the dynamically linked one, before it is stripped.
  add_library(vx_fortify_probe OBJECT fortify_probe.cpp)
  set(vx_hardening_test bash ${CMAKE_CURRENT_SOURCE_DIR}/hardening_test.sh)
  if(VX_PACKAGE_TREE)
    add_test(NAME hardening COMMAND ${vx_hardening_test} ${VX_PACKAGE_TREE}/veltranox
                                    $<TARGET_OBJECTS:vx_fortify_probe>)
    set_tests_properties(hardening PROPERTIES FIXTURES_REQUIRED vx_deb_program)
  elseif(NOT VELTRANOX_STATIC)
    add_test(NAME hardening COMMAND ${vx_hardening_test} $<TARGET_FILE:veltranox>
                                    $<TARGET_OBJECTS:vx_fortify_probe>)
  endif()
  if(TEST hardening)
    set_tests_properties(hardening PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
  endif()
  add_test(NAME package_hardening
           COMMAND ${vx_hardening_test} ${vx_package_scratch}/root/usr/bin/veltranox
                   $<TARGET_OBJECTS:vx_fortify_probe>)
  set_tests_properties(package_hardening PROPERTIES FIXTURES_REQUIRED vx_deb TIMEOUT 120
                                                     SKIP_RETURN_CODE 77)
endif()

# Not add_vx_test: the discovered tests need the fixture.
add_executable(package_run_tests package_run_test.cpp)
target_link_libraries(package_run_tests PRIVATE vx_calc_terminal GTest::gtest GTest::gtest_main)
target_compile_definitions(package_run_tests
                           PRIVATE VX_PACKAGED_BIN="${vx_package_scratch}/root/usr/bin/veltranox")
gtest_discover_tests(package_run_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES FIXTURES_REQUIRED vx_deb TIMEOUT ${vx_test_timeout}
                                LABELS ${vx_suite_label})
