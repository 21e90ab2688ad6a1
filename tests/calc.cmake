# The calculator: solver, screens and flow.
add_vx_test(solver_tests SOURCES solver_test.cpp LIBS calc)
add_vx_test(calc_screen_tests SOURCES main_screen_test.cpp help_exit_test.cpp LIBS calc)
add_vx_test(flow_tests SOURCES flow_test.cpp typed_together_test.cpp LIBS calc)
