# The command line: arguments, tables and their forms, errors, and the same
# bits as the full-screen solver.
add_vx_test(cli_tests SOURCES cli_test.cpp cli_screen_equality_test.cpp LIBS cli)
