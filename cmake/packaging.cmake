# SPDX-License-Identifier: MIT
# The documents that go with the install components, which the Debian
# packages (debian/, built with dpkg-buildpackage by scripts/package.sh)
# split by their *.install files.

if(WIN32 OR QORVAN_ENGINE_ONLY)
  return()
endif()

# What a developer of another program reads: the API and a complete small
# program that uses the control library.
set(qorvan_dev_docdir ${CMAKE_INSTALL_DATADIR}/doc/libqvcmd-dev)
install(FILES docs/qvcmd-api.md DESTINATION ${qorvan_dev_docdir} COMPONENT libqvcmd-dev)
install(FILES tests/consumer/CMakeLists.txt tests/consumer/main.cpp
  DESTINATION ${qorvan_dev_docdir}/examples/consumer COMPONENT libqvcmd-dev)
# What a user of the programs reads. docs/windows.md is about the Windows
# build and stays in the source.
install(FILES docs/side-file.md docs/other-programs.md docs/performance.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qorvan-dererezi)
