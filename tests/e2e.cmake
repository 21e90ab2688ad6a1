# End-to-end tests of the real program: on a pty behind libvterm (through
# vx_calc_terminal, tests/CMakeLists.txt), and in tmux.
add_vx_test(calc_e2e_tests SOURCES calc_e2e_test.cpp LIBS vx_calc_terminal)
target_compile_definitions(calc_e2e_tests PRIVATE VELTRANOX_BIN="$<TARGET_FILE:veltranox>")
add_dependencies(calc_e2e_tests veltranox)

add_test(NAME tmux_smoke COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux_smoke_test.sh
                                     $<TARGET_FILE:veltranox> ${vx_emulator})
set_tests_properties(tmux_smoke PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)

# The program in xterm under Xvfb, typed at with xdotool and looked at
# through screenshots.
add_vx_test(xterm_e2e_tests SOURCES xterm_e2e_test.cpp LIBS vx_calc_terminal)
target_compile_definitions(xterm_e2e_tests PRIVATE VELTRANOX_BIN="$<TARGET_FILE:veltranox>")
add_dependencies(xterm_e2e_tests veltranox)
