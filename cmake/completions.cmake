# Run as a script (cmake -P) when the program is built: the program writes
# its shell completions for bash, zsh and fish from its option table into
# DIR, under the names each shell looks for. EMULATOR runs a program built
# for another CPU (qemu-user); it is empty for this machine's.
#   -DPROGRAM=<veltranox> -DDIR=<folder> [-DEMULATOR=<command>]
file(MAKE_DIRECTORY ${DIR})
foreach(pair "bash;veltranox" "zsh;_veltranox" "fish;veltranox.fish")
  list(GET pair 0 shell)
  list(GET pair 1 name)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} completion ${shell} OUTPUT_FILE ${DIR}/${name}.new
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${DIR}/${name}.new)
    message(FATAL_ERROR "${PROGRAM} completion ${shell} failed: ${status}")
  endif()
  file(RENAME ${DIR}/${name}.new ${DIR}/${name})
endforeach()
