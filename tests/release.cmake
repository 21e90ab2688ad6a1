# Tests of the release: the icon files and their generator, the metadata of
# the menu entry, AppStream and the changelogs, and the source tarball.

# The icon's generator (`make icons` writes packaging/icons/ with it).
add_executable(make_icons ${PROJECT_SOURCE_DIR}/packaging/icon/make_icons.cpp
                          ${PROJECT_SOURCE_DIR}/packaging/icon/icon_drawing.cpp
                          ${PROJECT_SOURCE_DIR}/packaging/icon/image_files.cpp
                          ${PROJECT_SOURCE_DIR}/packaging/icon/deflate.cpp)
target_include_directories(make_icons PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME icons
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/icons_test.sh ${PROJECT_SOURCE_DIR}/packaging/icons
                 ${vx_emulator} $<TARGET_FILE:make_icons>)
set_tests_properties(icons PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

add_test(NAME release_metadata
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_metadata_test.sh ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(release_metadata PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
