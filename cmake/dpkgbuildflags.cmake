# SPDX-License-Identifier: MIT
# Debian's build flags for the packages: stack protector, _FORTIFY_SOURCE,
# format checks, relro and -z now ("hardening=+all"), and the build path
# kept out of the binaries. Added after CMake's own flags, so Debian's -O2
# holds as in the archive.
option(QORVAN_DPKG_BUILDFLAGS "Compile and link with the flags dpkg-buildflags gives (hardening=+all)" OFF)

if(NOT QORVAN_DPKG_BUILDFLAGS)
  return()
endif()

find_program(QORVAN_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${QORVAN_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(dpkg_${kind} UNIX_COMMAND "${flags}")
endforeach()
# Debian 12's dpkg lacks the two features later releases add to hardening:
# stack clash protection, and control-flow protection on x86 (which takes
# effect once the system's start files carry the IBT/SHSTK note too; Debian
# 12's do not).
list(APPEND dpkg_CXXFLAGS -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  list(APPEND dpkg_CXXFLAGS -fcf-protection)
endif()
add_compile_options(${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS})
add_link_options(${dpkg_LDFLAGS})
message(STATUS "dpkg-buildflags: ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS} ${dpkg_LDFLAGS}")
