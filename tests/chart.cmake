# The gear chart: its model against the drivetrain chain and exact
# arithmetic, its text drawings against golden files, its SVG read back
# through its own axes.
add_vx_test(chart_tests SOURCES chart_test.cpp LIBS chart)
target_compile_definitions(chart_tests PRIVATE VX_CHART_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/chart/golden")
# With the sanitizers on, g++ 12 takes a std::function inside its own
# std::regex for uninitialised: a false alarm in the library, not this code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(chart_tests PRIVATE -Wno-maybe-uninitialized)
endif()

# A sample chart in any form, for the checks with outside tools below, and
# to write the golden files again.
add_executable(chart_sample chart/chart_sample.cpp)
target_link_libraries(chart_sample PRIVATE chart)
# The files are the same whichever build writes them: the Windows build,
# whose programs need a wine prefix of their own, leaves this one out.
if(NOT WIN32)
  add_test(NAME chart_files
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/chart/files_test.sh ${PROJECT_SOURCE_DIR}
                   $<TARGET_FILE:chart_sample> $<TARGET_FILE:veltranox> ${vx_emulator})
  set_tests_properties(chart_files PROPERTIES SKIP_RETURN_CODE 77)
  # The real program on a pseudo-terminal: an end-to-end test.
  add_test(NAME chart_color_terminal
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/chart/terminal_test.sh
                   $<TARGET_FILE:veltranox> ${vx_emulator})
  set_tests_properties(chart_color_terminal PROPERTIES SKIP_RETURN_CODE 77 LABELS e2e)
endif()
