# Run as a script (cmake -P) by a static build (another CPU's, or this
# machine's `make static`): configures and builds, in a build tree of its
# own, the program as the Debian package for that architecture ships it:
# dynamically linked, so that it uses the target's C and C++ libraries as
# installed by its dependencies, like a package built on that architecture
# itself.
#   -DSOURCE=<source root> -DTREE=<tree> [-DTOOLCHAIN=<toolchain file>]
#   -DBUILD_TYPE=... -DCONTACT=... -DWERROR=... (the static build's own settings)
foreach(var SOURCE TREE)
  if(NOT ${var})
    message(FATAL_ERROR "package_tree.cmake needs -D${var}=...")
  endif()
endforeach()
set(toolchain "")
if(TOOLCHAIN)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} ${toolchain}
          -DVELTRANOX_STATIC=OFF -DVELTRANOX_TESTS=OFF -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
          -Dcontact_address=${CONTACT} -DVELTRANOX_WERROR=${WERROR}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the package's build tree ${TREE} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target veltranox completions
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the package's program in ${TREE} failed")
endif()
