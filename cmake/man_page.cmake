# The manual page as it is installed and packaged: doc/veltranox.1 with the
# version of this build and the date of its release (the newest CHANGELOG.md
# entry) in its title line, which the source leaves empty, so that a new
# version is the project() line alone.
#   vx_man_page(<output file>)

include(${CMAKE_CURRENT_LIST_DIR}/release_docs.cmake)

function(vx_man_page out)
  set(page ${PROJECT_SOURCE_DIR}/doc/veltranox.1)
  set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page} ${changelog})
  vx_newest_release_date(${changelog} date)
  file(READ ${page} text)
  set(blank_title ".TH VELTRANOX 1 \"\" \"Veltranox\" ")
  string(FIND "${text}" "\n${blank_title}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "doc/veltranox.1 has no title line starting '${blank_title}'")
  endif()
  string(REPLACE "\n${blank_title}"
                 "\n.TH VELTRANOX 1 ${date} \"Veltranox ${PROJECT_VERSION}\" " text "${text}")
  # Written only when it changes, so that nothing made from it is made again.
  if(EXISTS ${out})
    file(READ ${out} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${out} "${text}")
endfunction()
