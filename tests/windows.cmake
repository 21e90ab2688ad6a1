# The Windows console backend's system-free half: key events to PC keys,
# console cells and attributes, the saved area and the cell platform on a
# console in memory. Built by the native suite and by the Windows one.
add_vx_test(windows_backend_tests
  SOURCES windows_key_events_test.cpp windows_cells_test.cpp windows_platform_test.cpp
  LIBS windows_backend)

if(NOT WIN32)
  # The end-to-end session of the Windows program under wine in tmux. Built
  # here, run by `make test-windows` (the Makefile starts it with the .exe of
  # the Windows build in VX_WINDOWS_EXE); it skips itself without one.
  add_executable(windows_e2e_tests windows_e2e_test.cpp)
  target_link_libraries(windows_e2e_tests PRIVATE vx_calc_terminal GTest::gtest GTest::gtest_main)
else()
  # The program in wine's console window on an X server of its own, under a
  # probe that reports the console's state before and after the run.
  add_executable(windows_console_probe windows_console_probe.cpp)
  add_test(NAME windows_console_window
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows_console_window_test.sh
                   $<TARGET_FILE:windows_console_probe> $<TARGET_FILE:veltranox>)
  set_tests_properties(windows_console_window PROPERTIES
    FIXTURES_REQUIRED vx_wine TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS platform
    ENVIRONMENT "WINEPREFIX=${vx_wine_prefix};WINEDEBUG=-all")
endif()
