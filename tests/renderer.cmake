# Renderer against libvterm, and the end-to-end pty harness.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

add_subdirectory(harness)

add_vx_test(renderer_vterm_tests
  SOURCES renderer_vterm_test.cpp
  LIBS console vx_harness)

add_vx_test(harness_tests
  SOURCES harness_test.cpp
  LIBS vx_harness)
