# SPDX-License-Identifier: MIT
# qorvan_version_resource(TARGET [FILE_VERSION x.y.z])
#
# The version a Windows target's .rc shows, from the project's version:
# writes version.rc.h beside the target's build files, with
#   QORVAN_PRODUCT_VERSION, QORVAN_PRODUCT_VERSION_TEXT  (PROJECT_VERSION)
#   QORVAN_FILE_VERSION, QORVAN_FILE_VERSION_TEXT        (FILE_VERSION, or
#                                                         PROJECT_VERSION)
# for the .rc to #include; one version string, written nowhere else.
function(qorvan_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE_VERSION;RC" "")
  if(NOT arg_FILE_VERSION)
    set(arg_FILE_VERSION ${PROJECT_VERSION})
  endif()
  string(REPLACE "." "," product_commas "${PROJECT_VERSION}")
  string(REPLACE "." "," file_commas "${arg_FILE_VERSION}")
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${target}-version/version.rc.h)
  file(CONFIGURE OUTPUT ${header} CONTENT "\
#define QORVAN_PRODUCT_VERSION ${product_commas},0
#define QORVAN_PRODUCT_VERSION_TEXT \"${PROJECT_VERSION}\"
#define QORVAN_FILE_VERSION ${file_commas},0
#define QORVAN_FILE_VERSION_TEXT \"${arg_FILE_VERSION}\"
")
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-version)
  if(arg_RC)
    set_property(SOURCE ${arg_RC} APPEND PROPERTY OBJECT_DEPENDS ${header})
  endif()
endfunction()
