# The .exe's icon and version resource, compiled by windres (the RC language
# of the mingw-w64 toolchain) into the program: Explorer shows the icon, the
# product name, the description and the version.
enable_language(RC)
set(VX_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/veltranox.ico)
# The copyright as LICENSE words it, with (C) for the sign the .rc would need
# a code page for.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VX_COPYRIGHT REGEX "^Copyright ")
string(REPLACE "(c)" "(C)" VX_COPYRIGHT "${VX_COPYRIGHT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/veltranox.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/veltranox.rc @ONLY)
target_sources(veltranox PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/veltranox.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/veltranox.rc APPEND PROPERTY OBJECT_DEPENDS ${VX_ICON})
