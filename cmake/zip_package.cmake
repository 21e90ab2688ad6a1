# Run as a script (cmake -P) by the target `zip` of the Windows and web
# builds (cmake/zip_target.cmake): installs the build into a folder <name>/
# and packs that into <name>.zip beside the build, the same bytes from
# every build of one commit: the entries sorted by name, each dated by the
# commit (cmake/source_date_epoch.cmake) in UTC, and no owner, access time or
# other extra field of the machine that made it (Info-ZIP's zip -X).
#   -DBUILD=<build folder> -DNAME=<name> -DSOURCE=<source root>
foreach(var BUILD NAME SOURCE)
  if(NOT ${var})
    message(FATAL_ERROR "zip_package.cmake needs -D${var}=...")
  endif()
endforeach()
find_program(ZIP zip)
if(NOT ZIP)
  message(FATAL_ERROR "zip (Info-ZIP) is not installed (tools/install-deps.sh)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
vx_source_date_epoch(${SOURCE} epoch)

set(stage ${BUILD}/zip-stage)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}/${NAME}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD} into ${stage} failed")
endif()
# Modes as the install rules give them, not as the umask leaves them.
execute_process(COMMAND chmod -R u=rwX,go=rX ${stage} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chmod failed")
endif()
file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/${NAME}/*)
list(SORT files)
execute_process(COMMAND touch -d @${epoch} ${files} WORKING_DIRECTORY ${stage}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch failed")
endif()
file(REMOVE ${BUILD}/${NAME}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -D -q -9 ${BUILD}/${NAME}.zip ${files}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zip ${BUILD}/${NAME}.zip failed")
endif()
file(REMOVE_RECURSE ${stage})
message(STATUS "${BUILD}/${NAME}.zip")
