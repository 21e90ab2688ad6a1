# The calculator: solver, screens and flow.
add_vx_test(solver_tests SOURCES solver_test.cpp LIBS calc)
