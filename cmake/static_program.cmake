# The static program as the release ships it (`make static`): the program of
# a static build, stripped, named veltranox-<version>-linux-<cpu> after the
# CPU it runs on (the toolchain file's VX_RELEASE_CPU, else the processor
# CMake names: x86_64 on this machine). Nothing to install: it runs wherever
# the kernel does.
if(NOT VX_RELEASE_CPU)
  set(VX_RELEASE_CPU ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(VX_STATIC_PROGRAM ${PROJECT_BINARY_DIR}/veltranox-${PROJECT_VERSION}-linux-${VX_RELEASE_CPU})
add_custom_command(OUTPUT ${VX_STATIC_PROGRAM}
  COMMAND ${CMAKE_STRIP} --strip-all --remove-section=.comment -o ${VX_STATIC_PROGRAM}
          $<TARGET_FILE:veltranox>
  DEPENDS veltranox
  COMMENT "The static program for the release: veltranox-${PROJECT_VERSION}-linux-${VX_RELEASE_CPU}"
  VERBATIM)
add_custom_target(static_program ALL DEPENDS ${VX_STATIC_PROGRAM})
