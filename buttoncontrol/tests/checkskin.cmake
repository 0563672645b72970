# SPDX-License-Identifier: MIT
# Runs the skin generator into OUTPUT and compares its files with COMMITTED.
# EMULATOR, when set, runs the generator of a cross build (Wine).
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND ${EMULATOR} "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the skin generator failed: ${result}")
endif()
foreach(name skin.pic toolbox.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}/${name}" "${COMMITTED}/${name}"
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs from the generator's output; rebuild it with the qvcmd_skin target")
  endif()
endforeach()
