# The web page: the program compiled to WebAssembly as veltranox.js and
# veltranox.wasm, the page's own files copied beside them, its service worker,
# and veltranox.html, the whole page in one file, so that the build folder is
# the whole site.

set(vx_web_link_options
  # A wait for a key unwinds to the browser and comes back (Asyncify).
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  # The chart view calls in while the program waits, and nothing it runs
  # ever waits: Asyncify need not instrument it, which would add a third to
  # the WebAssembly.
  "-sASYNCIFY_REMOVE=[\"vx::chart::*\",\"vx::drivetrain::*\",\"vx::web::*\",\"vx_chart_*\"]"
  # Nothing of a file system or of node: a page in a browser.
  -sFILESYSTEM=0
  -sENVIRONMENT=web
  -sMALLOC=emmalloc
  -sINITIAL_MEMORY=2MB
  -sTOTAL_STACK=256KB
  -sALLOW_MEMORY_GROWTH=1
  # Keeps the stack pointer right when a transfer follows a wait.
  --post-js ${PROJECT_SOURCE_DIR}/backends/web/asyncify_stack.js
)

add_executable(veltranox main.cpp)
target_link_libraries(veltranox PRIVATE calc web_backend_page)
set_target_properties(veltranox PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY
                                                         ${CMAKE_BINARY_DIR})
target_link_options(veltranox PRIVATE ${vx_web_link_options})
set_property(TARGET veltranox APPEND PROPERTY LINK_DEPENDS
                                              ${PROJECT_SOURCE_DIR}/backends/web/asyncify_stack.js)

# The same program with its WebAssembly inside the JavaScript, for the page
# that works opened from disk. Not part of the site itself.
add_executable(veltranox_single main.cpp)
target_link_libraries(veltranox_single PRIVATE calc web_backend_page)
set_target_properties(veltranox_single PROPERTIES SUFFIX ".js" OUTPUT_NAME veltranox
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/single-file)
target_link_options(veltranox_single PRIVATE ${vx_web_link_options} -sSINGLE_FILE=1)
set_property(TARGET veltranox_single APPEND PROPERTY LINK_DEPENDS
                                                     ${PROJECT_SOURCE_DIR}/backends/web/asyncify_stack.js)

set(vx_page_files index.html page.css page.js chart.js keymap.js manifest.webmanifest)
foreach(file IN LISTS vx_page_files)
  configure_file(${PROJECT_SOURCE_DIR}/backends/web/page/${file} ${CMAKE_BINARY_DIR}/${file}
                 COPYONLY)
endforeach()

# sw.js (its version from the site's files) and veltranox.html. The icons
# come from elsewhere and may be added or changed at any time, so this runs
# on every build; it writes a file only when it changes.
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${CMAKE_BINARY_DIR}
          -DPAGE_SOURCE=${PROJECT_SOURCE_DIR}/backends/web/page
          -DSINGLE_JS=${CMAKE_BINARY_DIR}/single-file/veltranox.js
          -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -P ${PROJECT_SOURCE_DIR}/cmake/web_site.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/veltranox.html
  COMMENT "The service worker and the single-file page"
  VERBATIM)
add_dependencies(web_site veltranox veltranox_single)
