# The suite of the Windows build: every test program that needs no POSIX
# terminal, built with the cross compiler and run under wine through CTest's
# cross-compiling emulator. One CTest test per program, since each start of
# wine costs a fraction of a second.

# GoogleTest from Debian's sources (package googletest), built here with the
# cross compiler.
set(VELTRANOX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
if(NOT EXISTS ${VELTRANOX_GTEST_SOURCE}/CMakeLists.txt)
  message(WARNING "No GoogleTest sources in ${VELTRANOX_GTEST_SOURCE}: the Windows tests are not "
                  "built (tools/install-deps.sh windows installs them)")
  add_test(NAME test_libraries_missing COMMAND ${CMAKE_COMMAND} -E false)
  set_tests_properties(test_libraries_missing PROPERTIES LABELS unit)
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING "wine not found: the Windows tests cannot run")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${VELTRANOX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A wine prefix of this build's own, made afresh once per test run.
set(vx_wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
add_test(NAME wine_prefix
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.sh setup ${vx_wine_prefix})
add_test(NAME wine_prefix_stop
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.sh stop ${vx_wine_prefix})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP vx_wine TIMEOUT 120 LABELS platform)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP vx_wine TIMEOUT 60 LABELS platform)

function(add_vx_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL ${vx_suite_label})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vx_test_support GTest::gmock GTest::gtest
                                        GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED vx_wine TIMEOUT 300 LABELS ${T_LABEL}
    ENVIRONMENT "WINEPREFIX=${vx_wine_prefix};WINEDEBUG=-all")
endfunction()

# The portable suites, as tests/CMakeLists.txt lists them, with their labels.
foreach(suite IN LISTS vx_portable_suites)
  vx_include_suite(${suite})
endforeach()

# The zip that `make package-windows` builds.
add_test(NAME windows_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows_package_test.sh ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${CMAKE_OBJDUMP})
set_tests_properties(windows_package PROPERTIES TIMEOUT 120 LABELS release)
# The .exe's icon and version resource, read with wrestool.
add_test(NAME windows_resources
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows_resources_test.sh $<TARGET_FILE:veltranox>
                 ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/packaging/icons/veltranox.ico)
set_tests_properties(windows_resources PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS release)

# The .exe's ASLR and DEP flags, read from its PE header, beside a program
# linked without them.
add_executable(pe_unflagged pe_unflagged.cpp)
target_link_options(pe_unflagged PRIVATE LINKER:--disable-dynamicbase
                    LINKER:--disable-high-entropy-va LINKER:--disable-nxcompat)
add_test(NAME windows_security_flags
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows_security_test.sh $<TARGET_FILE:veltranox>
                 $<TARGET_FILE:pe_unflagged>)
set_tests_properties(windows_security_flags PROPERTIES TIMEOUT 60 LABELS release)

# Two builds of the committed tree give the same .exe and zip (the whole
# release twice: make reproducible).
add_test(NAME reproducible_windows
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/reproducible_test.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/reproducible 2 windows)
set_tests_properties(reproducible_windows PROPERTIES TIMEOUT 1200 SKIP_RETURN_CODE 77 LABELS release)

# A program that ends badly on purpose, for the end-to-end test of the ways
# out (tests/windows_e2e_test.cpp runs it under wine in tmux).
add_executable(windows_crash windows_crash.cpp)
target_link_libraries(windows_crash PRIVATE windows_backend_win32)
