# Two builds of one commit, in different folders and at different times,
# give the same bytes: no path of the machine goes into what is compiled
# (the source and build folders are mapped to fixed names, in the debug
# information and in __FILE__ alike), the Windows linker writes no time
# stamp, installed folders do not take the umask's mode, and cpack dates
# every packaged file by SOURCE_DATE_EPOCH (cmake/source_date_epoch.cmake)
# through cmake/cpack_project.cmake.

# The longer path last: where the build folder lies inside the source, its
# own map is the one that applies there.
set(vx_maps "${PROJECT_SOURCE_DIR}=." "${PROJECT_BINARY_DIR}=build")
string(LENGTH "${PROJECT_SOURCE_DIR}" vx_source_length)
string(LENGTH "${PROJECT_BINARY_DIR}" vx_binary_length)
if(vx_binary_length LESS vx_source_length)
  list(REVERSE vx_maps)
endif()
foreach(map IN LISTS vx_maps)
  add_compile_options(-ffile-prefix-map=${map})
endforeach()

if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# Folders made by an install (the package's, the zips') get the usual mode
# whatever the umask of the one who builds.
set(vx_directory_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${vx_directory_mode})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${vx_directory_mode})

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake)
set(CPACK_VX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
