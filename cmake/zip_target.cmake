# The target `zip` of the Windows and web builds, at configure time: it runs
# cmake/zip_package.cmake (a script, cmake -P) to pack what the build
# installs into veltranox-<version>-<suffix>.zip beside the build, after the
# targets named, which make what is installed. The zip installs what is
# built, not every test program as well: `install` is made not to build
# all first.
#   vx_zip_target(<suffix> <target>...)
function(vx_zip_target suffix)
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON PARENT_SCOPE)
  add_custom_target(zip
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DNAME=veltranox-${PROJECT_VERSION}-${suffix}
            -DSOURCE=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/zip_package.cmake
    VERBATIM)
  if(ARGN)
    add_dependencies(zip ${ARGN})
  endif()
endfunction()
