# Number text forms.
add_vx_test(number_text_tests
  SOURCES number_text_test.cpp
  LIBS console)
# The exact decimal type and the nearest double of a quotient.
add_vx_test(decimal_tests SOURCES decimal_test.cpp LIBS numbers)
