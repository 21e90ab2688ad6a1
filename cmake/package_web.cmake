# The web folder as one download (`make package-web`, cmake/zip_package.cmake):
# the site that the build folder holds, in a folder named after the version:
# veltranox-<version>-web.zip. The single-file page (veltranox.html) is a
# download of its own, not part of the site.
set(vx_site_files ${vx_page_files} veltranox.js veltranox.wasm sw.js LICENSE)
list(TRANSFORM vx_site_files PREPEND ${CMAKE_BINARY_DIR}/)
list(TRANSFORM vx_web_icons PREPEND ${CMAKE_BINARY_DIR}/icons/ OUTPUT_VARIABLE vx_icon_files)
install(FILES ${vx_site_files} DESTINATION .)
install(FILES ${vx_icon_files} DESTINATION icons)
include(${CMAKE_CURRENT_LIST_DIR}/zip_target.cmake)
vx_zip_target(web web_site)
