# The web folder as one download (`make package-web`, cmake/zip_package.cmake):
# the site that the build folder holds, in a folder named after the version:
# veltranox-<version>-web.zip. The single-file page (veltranox.html) is a
# download of its own, not part of the site.
set(vx_site_files ${vx_page_files} veltranox.js veltranox.wasm sw.js LICENSE)
list(TRANSFORM vx_site_files PREPEND ${CMAKE_BINARY_DIR}/)
list(TRANSFORM vx_web_icons PREPEND ${CMAKE_BINARY_DIR}/icons/ OUTPUT_VARIABLE vx_icon_files)
install(FILES ${vx_site_files} DESTINATION .)
install(FILES ${vx_icon_files} DESTINATION icons)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(zip
  COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DNAME=veltranox-${PROJECT_VERSION}-web
          -DSOURCE=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/zip_package.cmake
  VERBATIM)
add_dependencies(zip web_site)
