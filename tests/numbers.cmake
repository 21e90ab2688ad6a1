# Number text forms.
add_vx_test(number_text_tests
  SOURCES number_text_test.cpp
  LIBS console)
