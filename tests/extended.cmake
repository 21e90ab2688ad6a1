# The solver's extended arithmetic: hard cases, and the same answers as
# x86-64's hardware (directly there, through the vectors in data/ elsewhere).
add_library(vx_extended_cases STATIC extended/random_cases.cpp extended/vector_files.cpp)
target_link_libraries(vx_extended_cases PUBLIC calc)

add_vx_test(extended_tests SOURCES extended_test.cpp LIBS vx_extended_cases)
add_vx_test(solver_vector_tests SOURCES solver_vectors_test.cpp LIBS calc vx_extended_cases)
foreach(t extended_tests solver_vector_tests)
  target_compile_definitions(${t} PRIVATE VX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
endforeach()

# The writer of the vectors, from the hardware: x86-64 only, not a test
# (`make vectors` builds and runs it).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#if !defined(__x86_64__)\n#error\n#endif\nint main() {}"
                          VELTRANOX_TARGET_X86_64)
if(VELTRANOX_TARGET_X86_64)
  add_executable(write_vectors EXCLUDE_FROM_ALL extended/write_vectors.cpp)
  target_link_libraries(write_vectors PRIVATE vx_extended_cases calc)
endif()
