# The time every artefact of a build carries instead of the time it was
# built, as SOURCE_DATE_EPOCH (seconds since 1970, UTC): the one already in
# the environment, else the date of the commit built. Read at configure time
# and again by cpack (cmake/cpack_project.cmake).
#   vx_source_date_epoch(<source root> <out variable>)
# The commit is the checkout's own (not that of a repository the source
# happens to lie in), or, in a tarball from `make dist` or `git archive`, the
# one git wrote into cmake/source_date. Without either: midnight UTC of the
# newest CHANGELOG.md entry.

include(${CMAKE_CURRENT_LIST_DIR}/release_docs.cmake)

function(vx_source_date_epoch src out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  find_program(VX_GIT git)
  if(VX_GIT)
    execute_process(COMMAND ${VX_GIT} -C ${src} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    if(status EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${src}" real_src)
    endif()
    if(status EQUAL 0 AND top STREQUAL real_src)
      execute_process(COMMAND ${VX_GIT} -C ${src} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(epoch MATCHES "^[0-9]+$")
        set(${out} ${epoch} PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  file(STRINGS ${src}/cmake/source_date stamp REGEX "^[0-9]+$")
  if(stamp)
    set(${out} ${stamp} PARENT_SCOPE)
    return()
  endif()
  vx_newest_release_date(${src}/CHANGELOG.md date)
  vx_split_date("${date}" year month day)
  vx_days_from_civil(${year} ${month} ${day} days)
  math(EXPR epoch "${days} * 86400")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
