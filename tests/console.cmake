# The console core: screen operations, traps and event points, transfers.
add_vx_test(console_tests
  SOURCES screen_ops_test.cpp traps_test.cpp transfers_test.cpp
  LIBS console)
target_sources(console_tests PRIVATE window_layout_test.cpp)
