# The web page: the program compiled to WebAssembly as veltranox.js and
# veltranox.wasm, and the page's own files copied beside them, so that the
# build folder is the whole site.

add_executable(veltranox main.cpp)
target_link_libraries(veltranox PRIVATE calc web_page)
set_target_properties(veltranox PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY
                                                         ${CMAKE_BINARY_DIR})
target_link_options(veltranox PRIVATE
  # A wait for a key unwinds to the browser and comes back (Asyncify).
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  # Nothing of a file system or of node: a page in a browser.
  -sFILESYSTEM=0
  -sENVIRONMENT=web
  -sMALLOC=emmalloc
  -sINITIAL_MEMORY=2MB
  -sTOTAL_STACK=256KB
  -sALLOW_MEMORY_GROWTH=1
)

set(vx_page_files index.html page.css page.js keymap.js)
foreach(file IN LISTS vx_page_files)
  configure_file(${PROJECT_SOURCE_DIR}/backends/web/page/${file} ${CMAKE_BINARY_DIR}/${file}
                 COPYONLY)
endforeach()
