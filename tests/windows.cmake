# The Windows console backend's system-free half: key events to PC keys,
# console cells and attributes, the saved area and the cell platform on a
# console in memory. Built by the native suite and by the Windows one.
add_vx_test(windows_backend_tests
  SOURCES windows_key_events_test.cpp windows_cells_test.cpp windows_cell_platform_test.cpp
  LIBS windows_cells)

if(NOT WIN32)
  # The end-to-end session of the Windows program under wine in tmux. Built
  # here, run by `make test-windows` (the Makefile starts it with the .exe of
  # the Windows build in VX_WINDOWS_EXE); it skips itself without one.
  add_executable(windows_e2e_tests windows_e2e_test.cpp)
  target_link_libraries(windows_e2e_tests PRIVATE vx_calc_terminal GTest::gtest GTest::gtest_main)
endif()
