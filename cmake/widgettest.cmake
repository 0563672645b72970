# SPDX-License-Identifier: MIT
# qorvan_widget_test(NAME name TARGET target [ENVIRONMENT VAR=value ...])
#
# A Qt Test program run by ctest on the offscreen platform, with the given
# environment. Built for Windows and run under Wine (an emulator given),
# the environment goes through a small batch file: Wine does not hand
# variables whose names begin with QT_ to Windows programs. The test
# programs are console programs there, so that their report reaches ctest.
function(qorvan_widget_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET" "ENVIRONMENT")
  set(environment QT_QPA_PLATFORM=offscreen ${arg_ENVIRONMENT})
  set_target_properties(${arg_TARGET} PROPERTIES WIN32_EXECUTABLE OFF)
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR))
    add_test(NAME ${arg_NAME} COMMAND ${arg_TARGET})
    # Offscreen: no display, root or network; part of the quick loop.
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${environment}" LABELS "quick;widget")
    add_dependencies(quick_tests ${arg_TARGET})
    return()
  endif()
  # On the offscreen platform Qt for Windows draws text with FreeType from
  # one folder: DejaVu, the fonts the Linux tests get from fontconfig.
  # Without a console, Qt Test would report to the debugger's channel.
  list(APPEND environment "QT_QPA_FONTDIR=${QORVAN_WINDOWS_TEST_FONTS}"
    QT_FORCE_STDERR_LOGGING=1)
  set(lines "@echo off\r\n")
  foreach(variable IN LISTS environment)
    string(APPEND lines "set \"${variable}\"\r\n")
  endforeach()
  string(APPEND lines "\"Z:%~1\"\r\nexit /b %errorlevel%\r\n")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.cmd")
  file(WRITE "${script}" "${lines}")
  qorvan_windows_path(script_path "${script}")
  # Wine's drive Z: is the Linux root: the batch file starts the program
  # there, by the path ctest gives it.
  add_test(NAME ${arg_NAME}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c "${script_path}" "$<TARGET_FILE:${arg_TARGET}>")
endfunction()

# The path Wine shows for a Linux path: on drive Z:, with "\".
function(qorvan_windows_path out path)
  string(REPLACE "/" "\\" native "${path}")
  set(${out} "Z:${native}" PARENT_SCOPE)
endfunction()

set(QORVAN_WINDOWS_TEST_FONTS "Z:\\usr\\share\\fonts\\truetype\\dejavu"
  CACHE STRING "The fonts folder of the Windows widget tests under Wine (a Windows path)")
