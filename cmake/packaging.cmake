# The Debian packages libqvcmd2, libqvcmd-dev and qorvan-dererezi are made
# from this build's install components (named after them) by
# scripts/make-debs.sh, which scripts/package.sh runs on the "package"
# preset (installed under /usr, with dpkg-buildflags). CPack is not used:
# its DEB generator makes a library's package call ldconfig from postinst
# and postrm (or ship empty ones) instead of using dpkg's trigger.

set(QORVAN_DEBIAN_REVISION 1)

if(NOT WIN32 AND NOT QORVAN_ENGINE_ONLY)
  # What a developer of another program reads: the documents and a complete
  # small program that uses the control library.
  set(qorvan_dev_docdir ${CMAKE_INSTALL_DATADIR}/doc/libqvcmd-dev)
  install(DIRECTORY docs/ DESTINATION ${qorvan_dev_docdir} COMPONENT libqvcmd-dev)
  install(FILES tests/consumer/CMakeLists.txt tests/consumer/main.cpp
    DESTINATION ${qorvan_dev_docdir}/examples/consumer COMPONENT libqvcmd-dev)
endif()

# What scripts/make-debs.sh needs to know of this build.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging.env CONTENT [[
QORVAN_VERSION=@PROJECT_VERSION@
QORVAN_DEBIAN_REVISION=@QORVAN_DEBIAN_REVISION@
QORVAN_PREFIX=@CMAKE_INSTALL_PREFIX@
QORVAN_LIBDIR=@CMAKE_INSTALL_LIBDIR@
QORVAN_ENGINE_ONLY=@QORVAN_ENGINE_ONLY@
]] @ONLY)
