# The drivetrain chain: ratio texts, exact reductions, speeds in each gear
# and the upshifts, against the full-screen solver and exact arithmetic.
add_vx_test(drivetrain_tests SOURCES drivetrain_test.cpp LIBS drivetrain)
