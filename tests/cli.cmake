# The command line: its commands, arguments, tables and their forms, errors,
# the same bits as the full-screen solver, and the option table against the
# help and the manual page.
add_vx_test(cli_tests SOURCES cli_test.cpp cli_commands_test.cpp cli_help_test.cpp cli_chart_test.cpp
                                cli_screen_equality_test.cpp LIBS cli)
# The help test reads the manual page and the guides.
target_compile_definitions(cli_tests PRIVATE VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# The .exe's command line under wine: from a pipe, from Command Prompt.
if(WIN32)
  add_test(NAME cli_exe
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli_exe_test.sh $<TARGET_FILE:veltranox>
                   ${PROJECT_VERSION})
  set_tests_properties(cli_exe PROPERTIES
    FIXTURES_REQUIRED vx_wine TIMEOUT 600 SKIP_RETURN_CODE 77 LABELS platform
    ENVIRONMENT "WINEPREFIX=${vx_wine_prefix};WINEDEBUG=-all")
endif()
