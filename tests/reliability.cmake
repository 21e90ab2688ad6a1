# Reliability end to end: the real program on a pty behind libvterm under
# signals, crashes, hang-ups, hostile input and resize storms.

# Helpers: a launcher for signal dispositions and job control, and a small
# program on the same terminal backend that faults for real.
add_executable(reliability_launch reliability_launch.cpp)
add_executable(reliability_crash reliability_crash.cpp)
target_link_libraries(reliability_crash PRIVATE posix_backend)

add_vx_test(reliability_tests
  SOURCES reliability_signals_test.cpp reliability_hangup_test.cpp
          reliability_input_test.cpp reliability_startup_test.cpp
  LIBS vx_calc_terminal)
target_compile_definitions(reliability_tests PRIVATE
  VELTRANOX_BIN="$<TARGET_FILE:veltranox>"
  LAUNCH_BIN="$<TARGET_FILE:reliability_launch>"
  CRASH_BIN="$<TARGET_FILE:reliability_crash>")
# Sanitized builds are slower and use far more memory: the tests loosen
# their memory limits there.
if(VELTRANOX_SANITIZE)
  target_compile_definitions(reliability_tests PRIVATE VX_SANITIZED_BUILD=1)
endif()
add_dependencies(reliability_tests veltranox reliability_launch reliability_crash)
