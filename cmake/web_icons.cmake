# The web page's icons and licence, beside the page in the build folder:
# icons/veltranox.svg (the favicon), icons/veltranox-192.png and
# icons/veltranox-512.png (the manifest's, for an installed page), and LICENSE.
set(vx_web_icons veltranox.svg veltranox-192.png veltranox-512.png)
foreach(file IN LISTS vx_web_icons)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/${file} ${CMAKE_BINARY_DIR}/icons/${file}
                 COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE COPYONLY)
