# Key decoder: terminal byte sequences to keys.
add_vx_test(key_decoder_tests
  SOURCES key_decoder_test.cpp
  LIBS vt posix_terminal)
