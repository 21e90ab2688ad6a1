# Renderer against libvterm, the terminal platform over a terminal in
# memory, and the end-to-end pty harness (set up in tests/CMakeLists.txt,
# since other suites build on it too).
add_vx_test(renderer_vterm_tests
  SOURCES renderer_vterm_test.cpp
  LIBS posix_backend vx_harness_checks)

add_vx_test(posix_platform_tests SOURCES posix_platform_test.cpp LIBS posix_backend)

# The harness's own checks start programs on pseudo-terminals.
add_vx_test(harness_tests
  SOURCES harness_test.cpp
  LIBS vx_harness
  LABEL e2e)
