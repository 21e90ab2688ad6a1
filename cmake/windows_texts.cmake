# Script (cmake -P): the manual page as plain text and the user's README, both
# with CR LF line ends, for the Windows package.
# Arguments: -DGROFF=groff -DMAN_PAGE=veltranox.1 (as built) -DREADME=doc/README-windows.txt -DOUT_DIR=dir
file(MAKE_DIRECTORY ${OUT_DIR})
# Plain ASCII without overstrikes or escape sequences: grotty's -c (no SGR),
# -b (no overstruck bold) and -u (no underlining).
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${MAN_PAGE}
                OUTPUT_VARIABLE manual RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed (${status}): ${errors}")
endif()
file(READ ${README} readme)
foreach(pair "manual;veltranox-manual.txt" "readme;README.txt")
  list(GET pair 0 var)
  list(GET pair 1 name)
  string(REPLACE "\r\n" "\n" text "${${var}}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${OUT_DIR}/${name} "${text}")
endforeach()
