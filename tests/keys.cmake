# Key decoder: terminal byte sequences to keys.
add_vx_test(key_decoder_tests
  SOURCES key_decoder_test.cpp
  LIBS vt)
# Where the POSIX terminal backend is built, the tests also check that it
# picks each terminal's key family from its environment.
if(TARGET posix_backend)
  target_link_libraries(key_decoder_tests PRIVATE posix_backend)
  target_compile_definitions(key_decoder_tests PRIVATE VX_WITH_TERMINAL_PROFILE=1)
endif()
