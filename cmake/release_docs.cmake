# The copyright file and the changelog as Debian ships them, made at configure
# time from LICENSE and CHANGELOG.md (and made again when either changes):
#   vx_release_docs(<output folder> <maintainer>)
# writes <folder>/copyright in Debian's machine-readable format and
# <folder>/changelog in the format of debian/changelog, one entry a version,
# newest first. CPack gzips the changelog for the package (cmake/install.cmake).

# Days from 1970-01-01 to a date (Howard Hinnant's days_from_civil).
function(vx_days_from_civil year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted "${month} + 9")
  else()
    math(EXPR shifted "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# Day of the week of a date (0 is Sunday): 1970-01-01, day 0, was a
# Thursday (4). The inner remainder is taken first so that a day before 1970
# (a negative count, whose remainder CMake gives negative) comes out right too.
function(vx_weekday year month day out)
  vx_days_from_civil(${year} ${month} ${day} days)
  math(EXPR dow "(${days} % 7 + 11) % 7")
  set(${out} ${dow} PARENT_SCOPE)
endfunction()

# The year, month and day of a YYYY-MM-DD date, as numbers.
function(vx_split_date iso year_out month_out day_out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" whole "${iso}")
  if(NOT whole)
    message(FATAL_ERROR "CHANGELOG.md: '${iso}' is no YYYY-MM-DD date")
  endif()
  set(${year_out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day "${day}")
  set(${month_out} ${month} PARENT_SCOPE)
  set(${day_out} ${day} PARENT_SCOPE)
endfunction()

# The date (YYYY-MM-DD) of the newest release in a CHANGELOG.md, its first
# "## <version> - <date>" line; fails when it has none.
#   vx_newest_release_date(<changelog> <out variable>)
function(vx_newest_release_date changelog out)
  file(STRINGS ${changelog} newest REGEX "^## [0-9.]+ - [0-9-]+$" LIMIT_COUNT 1)
  if(NOT newest)
    message(FATAL_ERROR "${changelog} has no dated entry ('## <version> - <YYYY-MM-DD>')")
  endif()
  string(REGEX REPLACE "^.* - " "" date "${newest}")
  set(${out} ${date} PARENT_SCOPE)
endfunction()

# RFC 5322 date of a YYYY-MM-DD day, at midnight UTC.
function(vx_rfc_date iso out)
  vx_split_date("${iso}" year month day)
  set(day2 ${day})
  if(day LESS 10)
    set(day2 0${day})
  endif()
  vx_weekday(${year} ${month} ${day} dow)
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${dow} day_name)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${day_name}, ${day2} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Words wrapped into lines of at most 78 columns: the first starts with
# <first>, the others with <rest> (Debian wants changelog lines within 80).
function(vx_wrap text first rest out)
  string(REGEX MATCHALL "[^ ]+" words "${text}")
  set(result "")
  set(line "${first}")
  set(empty TRUE)
  foreach(word IN LISTS words)
    # Each stand-in counts as the one character it stands for.
    string(REGEX REPLACE "<vx:[a-z]+>" "x" measured "${line} ${word}")
    string(LENGTH "${measured}" length)
    if(empty)
      string(APPEND line "${word}")
      set(empty FALSE)
    elseif(length GREATER 78)
      string(APPEND result "${line}\n")
      set(line "${rest}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

# The lines of a file as a list. Semicolons and square brackets, which a
# CMake list would take for its own, are stood in for until vx_unquote.
function(vx_file_lines file out)
  file(READ ${file} text)
  string(REPLACE ";" "<vx:semicolon>" text "${text}")
  string(REPLACE "[" "<vx:open>" text "${text}")
  string(REPLACE "]" "<vx:close>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(vx_unquote text out)
  string(REPLACE "<vx:semicolon>" ";" text "${text}")
  string(REPLACE "<vx:open>" "[" text "${text}")
  string(REPLACE "<vx:close>" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(vx_release_docs folder maintainer)
  set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
  set(changelog_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file} ${changelog_file})

  # copyright: the whole licence in the License stanza, blank lines as " .".
  vx_file_lines(${license_file} license_lines)
  set(license_text "")
  foreach(line IN LISTS license_lines)
    if(line STREQUAL "")
      string(APPEND license_text " .\n")
    else()
      string(APPEND license_text " ${line}\n")
    endif()
  endforeach()
  file(STRINGS ${license_file} notice REGEX "^Copyright ")
  string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" holder "${notice}")
  vx_unquote("${license_text}" license_text)
  file(WRITE ${folder}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: Veltranox\n"
       "Upstream-Contact: ${maintainer}\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holder}\n"
       "License: Expat\n"
       "\n"
       "License: Expat\n"
       "${license_text}")

  # changelog: "## <version> - <date>" opens an entry, "### <kind>" a group,
  # "- " an item, an indented line carries it on; anything else is prose
  # for readers of CHANGELOG.md and stays out.
  vx_file_lines(${changelog_file} lines)
  set(out "")
  set(version "")
  set(item "")
  macro(flush_item)
    if(NOT item STREQUAL "")
      string(REPLACE "`" "" item "${item}")
      vx_wrap("${item}" "    - " "      " wrapped)
      string(APPEND out "${wrapped}")
      set(item "")
    endif()
  endmacro()
  macro(close_entry)
    flush_item()
    if(NOT version STREQUAL "")
      string(APPEND out "\n -- ${maintainer}  ${date}\n")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - (.*)$")
      close_entry()
      if(NOT out STREQUAL "")
        string(APPEND out "\n")
      endif()
      set(version ${CMAKE_MATCH_1})
      vx_rfc_date("${CMAKE_MATCH_2}" date)
      string(APPEND out "veltranox (${version}) unstable; urgency=medium\n\n")
    elseif(version STREQUAL "")
      # The title and the introduction.
    elseif(line MATCHES "^### (.+)$")
      flush_item()
      string(APPEND out "  * ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^- (.*)$")
      flush_item()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: a line of no known form: ${line}")
    endif()
  endforeach()
  close_entry()
  if(version STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no '## <version> - <date>' section")
  endif()
  vx_unquote("${out}" out)
  file(WRITE ${folder}/changelog "${out}")
endfunction()
